#include "ui/tool_lists.h"

#include <QComboBox>

#include <algorithm>

#include "report/report.h"
#include "ui/qt_text.h"

namespace ui {
namespace {

template <typename T, std::size_t N>
T At(const std::array<T, N>& choices, const QComboBox* list) {
  const auto index = static_cast<std::size_t>(std::max(list->currentIndex(), 0));
  return choices[std::min(index, N - 1)];
}

}  // namespace

void AddSeriesItems(QComboBox* list) {
  for (advisor::Series s : kSeriesChoices) list->addItem(ToQ(report::SeriesLabel(s)));
}

void AddChemistryItems(QComboBox* list) {
  for (advisor::Chemistry c : kChemistryChoices) list->addItem(ToQ(advisor::DataOf(c).name));
}

advisor::Series SeriesAt(const QComboBox* list) {
  return At(kSeriesChoices, list);
}

advisor::Chemistry ChemistryAt(const QComboBox* list) {
  return At(kChemistryChoices, list);
}

}  // namespace ui
