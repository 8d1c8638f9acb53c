#include "ui/report/report_numbers.h"

#include "engine/numeric.h"
#include "report/report.h"
#include "ui/qt_text.h"

namespace ui {

QString SignificantText(double value, int digits) {
  return ToQ(report::Significant(value, digits));
}

QString SignedPercentText(double fraction) {
  return ToQ(report::SignedPercent(fraction));
}

QString SingleText(double value) {
  return ToQ(engine::FormatGeneral(static_cast<float>(value)));
}

}  // namespace ui
