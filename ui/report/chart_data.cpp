#include "ui/report/chart_data.h"

#include <array>
#include <string_view>

#include "advisor/setpoints.h"
#include "ui/qt_text.h"
#include "ui/report/report_numbers.h"

namespace ui {
namespace {

using engine::DesignState;

// A set-point's name, unit, band and digits from the advisor's one table of
// them; the record's fields, the panel's scale and the colour are the chart's.
struct LevelRow {
  advisor::SetpointIndex point;
  float DesignState::*requested;
  float DesignState::*achieved;
  double scale;  // to the panel's unit: Itc is in mA, its panel in A
  QColor colour;
};
// clang-format off
const std::array<LevelRow, 3> kVolts{
  LevelRow{advisor::kVch,   &DesignState::pVch,   &DesignState::pFVch,   1,     QColor(200, 120, 0)},
  LevelRow{advisor::kVoc,   &DesignState::pVoc,   &DesignState::pFVoc,   1,     QColor(200, 0, 0)},
  LevelRow{advisor::kVf,    &DesignState::pVf,    &DesignState::pFVf,    1,     QColor(0, 130, 0)},
};
const std::array<LevelRow, 3> kAmps{
  LevelRow{advisor::kItc,   &DesignState::pItc,   &DesignState::pFItc,   0.001, QColor(120, 0, 160)},
  LevelRow{advisor::kIoct,  &DesignState::pIoct,  &DesignState::pFIoct,  1,     QColor(0, 90, 200)},
  LevelRow{advisor::kIbulk, &DesignState::pIbulk, &DesignState::pFIbulk, 1,     QColor(200, 0, 0)},
};
// clang-format on

std::vector<ChartLevel> Levels(const std::array<LevelRow, 3>& rows, const report::Data& data) {
  std::vector<ChartLevel> out;
  for (const LevelRow& r : rows) {
    const advisor::SetpointRow& point = advisor::kSetpointRows[r.point];
    const double value = data.record.*r.achieved;
    const advisor::Band band = data.worst.*point.band;
    out.push_back({ToQ(point.name),
                   SignificantText(value, point.digits) + QLatin1Char(' ') + ToQ(point.unit),
                   value * r.scale, band.low * r.scale, band.high * r.scale,
                   data.record.*r.requested * r.scale, r.colour});
  }
  return out;
}

}  // namespace

ChargeChartData ChargeDataOf(const report::Report& report) {
  return {Levels(kVolts, report.data), Levels(kAmps, report.data)};
}

TemperatureChartData TemperatureDataOf(const report::Report& report) {
  const report::Data& data = report.data;
  TemperatureChartData out;
  std::array<TemperatureLine, 3> lines{
      TemperatureLine{QStringLiteral("Voc"), {}, data.record.pVoc, kVolts[1].colour},
      TemperatureLine{QStringLiteral("Vf"), {}, data.record.pVf, kVolts[2].colour},
      TemperatureLine{QStringLiteral("Vch"), {}, data.record.pVch, kVolts[0].colour}};
  for (const advisor::TemperaturePoint& t : data.temperature) {
    out.celsius.push_back(t.celsius);
    lines[0].volts.push_back(t.voc);
    lines[1].volts.push_back(t.vf);
    lines[2].volts.push_back(t.vch);
  }
  out.lines.assign(lines.begin(), lines.end());
  const advisor::ChemistryData& chemistry = advisor::DataOf(data.judgement.chemistry);
  const double cells = data.cells;
  const double slope = chemistry.cellCoefficient * cells;
  out.windows = {
      {QStringLiteral("理想过充"), chemistry.overchargeCell.low * cells,
       chemistry.overchargeCell.high * cells, slope, QColor(200, 0, 0)},
      {QStringLiteral("理想浮充"), chemistry.floatCell.low * cells,
       chemistry.floatCell.high * cells, slope, QColor(0, 130, 0)},
  };
  return out;
}

}  // namespace ui
