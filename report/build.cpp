#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/cells.h"
#include "engine/chip_constants.h"
#include "engine/format.h"
#include "engine/inputs.h"
#include "engine/network.h"
#include "report/quantities.h"
#include "report/report.h"

namespace report {
namespace {

using engine::DesignState;
namespace format = engine::format;

// A resistor moves Vf enough to need the tolerance finding's grade when its
// sensitivity reaches this; below it (RS2 near +0.07, RS4 at 0 in a usual
// divider) the report's tolerance does.
constexpr double kMovesVf = 0.1;

// The sensitivity table's columns, as advisor::Sensitivity orders them.
enum Column : std::size_t { kRS1, kRS2, kRS3, kRS4, kRG1, kRG2, kROVC1, kROVC2, kRSET, kRS };
constexpr std::size_t kVfRow = 2;

enum class Part { Divider, Sense, Pin };

struct BomRow {
  std::string_view ref;
  std::string_view unit;
  float DesignState::*computed;
  float DesignState::*chosen;
  bool fromSeries;
  Column column;
  Part part;
};
// clang-format off
constexpr std::array kBomRows{
  BomRow{"RS1",   kKOhm, &DesignState::pRS1,   &DesignState::pFRS1,   true,  kRS1,   Part::Divider},
  BomRow{"RS2",   kKOhm, &DesignState::pRS2,   &DesignState::pFRS2,   true,  kRS2,   Part::Divider},
  BomRow{"RS3",   kKOhm, &DesignState::pRS3,   &DesignState::pFRS3,   true,  kRS3,   Part::Divider},
  BomRow{"RS4",   kKOhm, &DesignState::pRS4,   &DesignState::pFRS4,   true,  kRS4,   Part::Divider},
  BomRow{"RG1",   kKOhm, &DesignState::pRG1,   &DesignState::pFRG1,   true,  kRG1,   Part::Pin},
  BomRow{"RG2",   kKOhm, &DesignState::pRG2,   &DesignState::pFRG2,   true,  kRG2,   Part::Pin},
  BomRow{"ROVC1", kKOhm, &DesignState::pROVC1, &DesignState::pROVC1,  false, kROVC1, Part::Pin},
  BomRow{"ROVC2", kKOhm, &DesignState::pROVC2, &DesignState::pFROVC2, true,  kROVC2, Part::Pin},
  BomRow{"RSET",  kKOhm, &DesignState::pRSET,  &DesignState::pRSET,   false, kRSET,  Part::Pin},
  BomRow{"RS",    kOhm,  &DesignState::pRS,    &DesignState::pRS,     false, kRS,    Part::Sense},
};
// clang-format on
// The bill of materials lists the parts in the order of the sensitivity
// table's columns, each under the same name.
constexpr bool BomFollowsTheSensitivityColumns() {
  if (kBomRows.size() != kSensitivityColumns.size()) return false;
  for (std::size_t i = 0; i < kBomRows.size(); ++i) {
    if (kBomRows[i].ref != kSensitivityColumns[i] || kBomRows[i].column != i) return false;
  }
  return true;
}
static_assert(BomFollowsTheSensitivityColumns());

std::string Percent(double fraction) {
  return format::Significant(fraction * 100, 3) + "%";
}

std::string PlusMinus(double fraction) {
  return "±" + Percent(fraction);
}

// A share of boards: one decimal, but never rounded up to all of them or
// down to none.
std::string Share(double share) {
  if (share >= 1.0) return "100%";
  if (share <= 0.0) return "0%";
  const std::string text = format::Fixed(share * 100, 1);
  if (text == "100.0") return ">99.9%";
  if (text == "0.0") return "<0.1%";
  return text + "%";
}

// `digits` significant digits with their trailing zeros, so that a column
// of one quantity reads alike (14.60 beside 14.37).
std::string Measured(double value, int digits) {
  if (value == 0.0 || !std::isfinite(value)) return format::Significant(value, digits);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
  return format::Fixed(value, std::max(0, digits - 1 - magnitude));
}

std::string Sensitivity(double value) {
  return value == 0.0 ? "0" : format::SignedFixed(value, 2);
}

std::string Range(double low, double high, int digits) {
  return Measured(low, digits) + " – " + Measured(high, digits);
}

constexpr std::string_view kDash = "—";

// What the worst case and the yield stand for, said beneath the set-points
// and again among the assumptions.
constexpr std::string_view kWorstCaseIs = "最坏情况为各容差所有组合的极值";
constexpr std::string_view kYieldSpread = "正态分布，3σ 等于容差";

std::string Basis() {
  return format::Shortest(advisor::kBasisCelsius) + " °C";
}

// The sections' numbers, in the order the writers print them.
constexpr std::array<std::string_view, 10> kNumerals{"一", "二", "三", "四", "五",
                                                     "六", "七", "八", "九", "十"};

std::string Numbered(std::size_t index, std::string_view title) {
  std::string out(index < kNumerals.size() ? kNumerals[index] : "");
  return out.append(index < kNumerals.size() ? "、" : "").append(title);
}

// ---- the numbers -----------------------------------------------------------

std::vector<BomLine> Bom(const Data& d) {
  const DesignState& s = d.record;
  const double amps = d.worst.ibulk.high;
  std::vector<BomLine> out;
  for (const BomRow& row : kBomRows) {
    BomLine line{row.ref, row.unit, s.*row.computed, s.*row.chosen, row.fromSeries, {}, {}, {}, {}};
    const double moves = std::abs(d.sensitivity[kVfRow][row.column]);
    if (row.part == Part::Divider && moves >= kMovesVf) {
      line.tolerance = d.loosestTolerance;
    } else {
      line.tolerance =
          row.part == Part::Sense ? d.judgement.tolerances.sense : d.judgement.tolerances.resistor;
    }
    if (row.part == Part::Divider) {
      const advisor::Analysis::Load& load = d.analysis.dividerLoad[row.column];
      line.voltageV = load.volts;
      if (line.chosen > 0) line.powerW = load.watts;
      const advisor::Package* package = advisor::SmallestPackage(load.watts, load.volts);
      if (package) line.package = package->name;
    } else if (row.part == Part::Sense) {
      line.voltageV = amps * line.chosen;
      if (line.chosen > 0) line.powerW = *line.voltageV * *line.voltageV / line.chosen;
    }
    out.push_back(line);
  }
  return out;
}

// ---- the tables ------------------------------------------------------------

Table Inputs(const Data& d) {
  Table t{
      "inputs",
      "输入值",
      {{"name", "参数", Align::Left}, {"value", "值", Align::Right}, {"unit", "单位", Align::Left}},
      {},
      {}};
  for (const engine::InputField& f : engine::kInputFields) {
    const std::string value = f.recordSingle ? format::Shortest(d.record.*f.recordSingle)
                                             : std::to_string(d.record.*f.recordWhole);
    t.rows.push_back({std::string(f.name), {std::string(f.label), value, std::string(f.unit)}});
  }
  return t;
}

// A part's column as people read it. Its computed and chosen values share
// one unit, MΩ where either reaches 1000 kΩ; a worst-case power below
// 0.01 W is shown in mW, with its unit beside it.
std::string Shown(const BomLine& b, BomField field, const Data& d) {
  const format::Scaled unit =
      b.unit == kKOhm ? format::InResistanceUnit(std::max(std::abs(b.computed), std::abs(b.chosen)),
                                                 kResistorDigits)
                      : format::Scaled{1, b.unit};
  const double scale = unit.unit == b.unit ? 1.0 : 1 / format::kKOhmPerMOhm;
  switch (field) {
    case BomField::Ref:
      return std::string(b.ref);
    case BomField::Computed:
      return format::Significant(b.computed * scale, kResistorDigits);
    case BomField::Chosen:
      return format::Shortest(static_cast<float>(b.chosen * scale));
    case BomField::Unit:
      return std::string(unit.unit);
    case BomField::Series:
      return b.fromSeries ? std::string(SeriesLabel(d.settings.series)) : "输入值";
    case BomField::Tolerance:
      return b.tolerance ? PlusMinus(*b.tolerance) : "<" + PlusMinus(kFinestGrade);
    case BomField::PowerW:
      if (!b.powerW) return std::string(kDash);
      return format::InPowerUnit(*b.powerW, kPowerDigits).unit == "W"
                 ? format::Significant(*b.powerW, kPowerDigits)
                 : format::Power(*b.powerW, kPowerDigits);
    case BomField::VoltageV:
      return b.voltageV ? format::Significant(*b.voltageV, kPowerDigits) : std::string(kDash);
  }
  return {};
}

Table BomTable(const Data& d) {
  Table t{"bom", "物料清单", {}, {}, {}};
  for (const BomColumn& c : kBomColumns) {
    const bool word =
        c.field == BomField::Ref || c.field == BomField::Unit || c.field == BomField::Series;
    t.columns.push_back(
        {c.key, std::string(c.label) + (c.unit.empty() ? "" : " (" + std::string(c.unit) + ")"),
         word ? Align::Left : Align::Right});
  }
  for (const BomLine& b : d.bom) {
    Row r{std::string(b.ref), {}};
    for (const BomColumn& c : kBomColumns) r.cells.push_back(Shown(b, c.field, d));
    t.rows.push_back(std::move(r));
  }
  t.notes.push_back("所需精度：使 Vf 的最坏情况保持在 " + PlusMinus(d.judgement.allowances.vf) +
                    " 内的最宽等级，用于 Vf 灵敏度不小于 " + format::Shortest(kMovesVf) +
                    " 的分压电阻；其余电阻按报告所设容差。");
  t.notes.push_back(
      "最坏电压与功耗：分压电阻取最坏情况最高 Voc（RS4 与 RS3 并联），RS 取最坏情况最大 "
      "Ibulk；其余电阻接芯片的低压引脚，只流过偏置电流，不列。");
  return t;
}

Table Setpoints(const Data& d) {
  Table t{"setpoints",
          "设定值",
          {{"name", "参数", Align::Left},
           {"requested", "要求值", Align::Right},
           {"achieved", "实际值", Align::Right},
           {"unit", "单位", Align::Left},
           {"error", "偏差", Align::Right},
           {"allowance", std::string(kAllowanceLabel), Align::Right},
           {"per_cell", "每节 (V)", Align::Right},
           {"window", "电池窗口 (V/节)", Align::Right},
           {"worst_case", "最坏情况范围", Align::Right},
           {"yield", "合格率", Align::Right}},
          {},
          {}};
  const advisor::ChemistryData& chemistry = advisor::DataOf(d.judgement.chemistry);
  for (const SetpointQuantity& q : kSetpointQuantities) {
    const double requested = d.record.*q.requested;
    const double achieved = d.record.*q.achieved;
    const advisor::Band& band = d.worst.*q.band;
    std::string perCell(kDash), window(kDash);
    if (q.window && d.cells > 0) {
      perCell = Measured(achieved / d.cells, kVoltDigits);
      const advisor::Window& w = chemistry.*q.window;
      window = format::Fixed(w.low, advisor::kPerCellDecimals) + " – " +
               format::Fixed(w.high, advisor::kPerCellDecimals);
    }
    t.rows.push_back(
        {std::string(q.name),
         {std::string(q.name), Measured(requested, q.digits), Measured(achieved, q.digits),
          std::string(q.unit), format::SignedPercent(format::Deviation(achieved, requested)),
          PlusMinus(d.judgement.allowances.*q.allowance), perCell, window,
          Range(band.low, band.high, q.digits), Share(d.yield.*q.yield)}});
  }
  t.notes.push_back("实际值由选定的七个标准值反推；" + std::string(kWorstCaseIs) + "。");
  t.notes.push_back(
      "合格率：电压为每节电压落在电池窗口内的板子比例，电流为落在允许偏差内的比例（蒙特卡罗，" +
      std::string(kYieldSpread) + "）。");
  return t;
}

Table SensitivityTable(const Data& d) {
  Table t{"sensitivity", "灵敏度 ∂ln(设定值)/∂ln(R)", {{"name", "设定值", Align::Left}}, {}, {}};
  for (std::string_view ref : kSensitivityColumns) {
    t.columns.push_back({ref, std::string(ref), Align::Right});
  }
  for (std::size_t i = 0; i < kSetpointQuantities.size(); ++i) {
    Row r{std::string(kSetpointQuantities[i].name), {std::string(kSetpointQuantities[i].name)}};
    for (double value : d.sensitivity[i]) r.cells.push_back(Sensitivity(value));
    t.rows.push_back(std::move(r));
  }
  t.notes.push_back("电阻增大 1% 时设定值变化的百分数；0 表示该电阻不影响此设定值。");
  return t;
}

Table TemperatureTable(const Data& d) {
  Table t{"temperature",
          "温度",
          {{"celsius", "温度 (°C)", Align::Right},
           {"Vch", "Vch (V)", Align::Right},
           {"Voc", "Voc (V)", Align::Right},
           {"Vf", "Vf (V)", Align::Right},
           {"Vf_cell", "Vf 每节 (V)", Align::Right}},
          {},
          {}};
  for (const advisor::TemperaturePoint& p : d.temperature) {
    const std::string celsius = format::Shortest(p.celsius);
    t.rows.push_back({celsius,
                      {celsius, Measured(p.vch, kVoltDigits), Measured(p.voc, kVoltDigits),
                       Measured(p.vf, kVoltDigits),
                       d.cells > 0 ? Measured(p.vf / d.cells, kVoltDigits) : std::string(kDash)}});
  }
  const advisor::ChemistryData& chemistry = advisor::DataOf(d.judgement.chemistry);
  t.notes.push_back("基准电压 " + format::Shortest(engine::chip::kReference) + " V（" + Basis() +
                    "），温度系数 " + format::Significant(d.judgement.referenceSlope * 1000, 3) +
                    " mV/°C（由热敏电阻网络决定）；各电压随基准成比例变化。");
  t.notes.push_back("所得 Vf 温度系数每节 " + format::Significant(d.cellCoefficient * 1000, 3) +
                    " mV/°C，" + chemistry.name + "推荐每节 " +
                    format::Significant(chemistry.cellCoefficient * 1000, 3) + " mV/°C。");
  t.notes.push_back("电流视为与温度无关。");
  return t;
}

std::vector<TitleLine> TitleBlock(const Data& d) {
  const DesignState& s = d.record;
  const advisor::Judgement& j = d.judgement;
  const advisor::Tolerances& t = j.tolerances;
  const advisor::Allowances& a = j.allowances;
  std::string battery = std::to_string(s.pVRALV) + " V（" + std::to_string(d.cells) + " 节），" +
                        std::to_string(s.pVRALAH) + " Ah";
  std::string rp = std::isfinite(d.settings.rpSpread) && s.pRP > 0
                       ? "保持在输入值 " + format::Shortest(s.pRP) + " kΩ 的 " +
                             PlusMinus(d.settings.rpSpread) + " 内"
                       : "不限";
  std::string allowances;
  for (const SetpointQuantity& q : kSetpointQuantities) {
    allowances +=
        (allowances.empty() ? "" : "，") + std::string(q.name) + " " + PlusMinus(a.*q.allowance);
  }
  return {
      {std::string(kFileLabel), d.settings.fileName.empty() ? "未保存的设计" : d.settings.fileName},
      {std::string(kDateLabel), d.settings.date},
      {std::string(kVersionLabel), d.settings.version},
      {"电池", battery},
      {"电池类型", advisor::DataOf(j.chemistry).name},
      {std::string(kSeriesLabel), std::string(SeriesLabel(d.settings.series))},
      {std::string(kRpLabel), rp},
      {"容差", "电阻 " + PlusMinus(t.resistor) + "，RS " + PlusMinus(t.sense) + "，基准电压 " +
                   PlusMinus(t.reference)},
      {std::string(kAllowanceLabel), allowances},
      {"温度", Basis() + "（温度表之外的数值均为 " + Basis() + " 时的值）"},
  };
}

std::vector<std::string> Assumptions() {
  return {
      "芯片关系式中的 " + format::Shortest(engine::chip::kTrickleScale) + " V 与 " +
          format::Shortest(engine::chip::kCurrentGain) + " 视为精确值，基准电压 " +
          format::Shortest(engine::chip::kReference) + " V 按其容差计入。",
      "各元件的误差相互独立。",
      std::string(kWorstCaseIs) + "；合格率为 " + std::to_string(advisor::kYieldDraws) +
          " 次抽样（" + std::string(kYieldSpread) + "）。",
  };
}

}  // namespace

Built Build(const DesignState& record, const advisor::Judgement& judgement,
            const Settings& settings) {
  Data d;
  d.settings = settings;
  d.judgement = judgement;
  d.record = record;
  const engine::Outcome reversed = engine::Reverse(d.record);
  if (reversed.refusal) return {std::nullopt, *reversed.refusal};

  const DesignState& s = d.record;
  d.cells = static_cast<int>(advisor::detail::CellsOf(s.pVRALV));
  d.analysis = advisor::Analyse(s, judgement, settings.series);
  d.analysis.rpFree = !(settings.rpSpread < std::numeric_limits<double>::infinity());
  d.worst = d.analysis.worst;
  d.loosestTolerance = d.analysis.loosestTolerance;
  d.overchargePair = d.analysis.overchargePair;
  d.yield = d.analysis.yield;
  d.sensitivity = d.analysis.sensitivity;
  d.temperature = advisor::OverTemperature(s, judgement);
  d.cellCoefficient = advisor::CellCoefficient(s, judgement);
  d.bom = Bom(d);

  Report r;
  r.title = "UC3909 充电器设计报告";
  r.titleBlock = TitleBlock(d);
  r.assumptionsHeading = "假设";
  r.assumptions = Assumptions();
  std::size_t section = 0;
  r.findingsHeading = Numbered(section++, "检查结果");
  d.checks = advisor::Check(s, judgement, d.analysis);
  r.findings = d.checks;
  std::stable_sort(r.findings.begin(), r.findings.end(),
                   [](const advisor::Finding& a, const advisor::Finding& b) {
                     return static_cast<int>(a.level) > static_cast<int>(b.level);
                   });
  r.tables = {Inputs(d), BomTable(d), Setpoints(d), SensitivityTable(d), TemperatureTable(d)};
  for (Table& t : r.tables) t.title = Numbered(section++, t.title);
  r.noteLabel = "注：";
  r.chargeChartHeading = Numbered(section++, "充电过程示意图");
  r.temperatureChartHeading = Numbered(section++, "设定电压随温度变化");
  r.data = std::move(d);
  return {std::move(r), {}};
}

}  // namespace report
