#include "ui/report/report_numbers.h"

#include "engine/format.h"
#include "ui/qt_text.h"

namespace ui {

QString SignificantText(double value, int digits) {
  return ToQ(engine::format::Significant(value, digits));
}

QString DeviationText(double achieved, double requested) {
  return ToQ(engine::format::SignedPercent(engine::format::Deviation(achieved, requested)));
}

QString SingleText(double value) {
  return ToQ(engine::format::Shortest(static_cast<float>(value)));
}

}  // namespace ui
