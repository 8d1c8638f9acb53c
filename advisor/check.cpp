// The findings on a design: whether the request can work at all, whether the
// chosen values meet it, and whether the battery, the sense resistor and the
// divider are treated as a charger engineer would want.
//
// Every figure a text states comes from its constant (advisor/limits.h, the
// chemistry's data, the judgement's allowances and tolerances); no threshold
// is written again inside a text. Limits are inclusive: a value on its limit
// passes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/cells.h"
#include "advisor/limits.h"
#include "advisor/relations.h"
#include "engine/engine.h"
#include "engine/format.h"

namespace advisor {
namespace {

using detail::kReference;
using engine::format::Fixed;
using engine::format::SignedPercent;
using engine::format::Significant;

enum class Msg : std::size_t {
  RequestOk,
  RequestBroken,
  ResistorsOk,
  ResistorsBroken,
  CellsOk,
  CellsOdd,
  CellsNone,
  AccuracyOk,
  AccuracyBeyond,
  AccuracyNothing,
  SeriesOk,
  SeriesEnd,
  CellOk,
  CellRequestOnly,
  CellRequestOutside,
  CellChosenOutside,
  CellBandOutside,
  CellNoCells,
  ToleranceOk,
  ToleranceTighter,
  ToleranceBeyond,
  ToleranceNoPicks,
  CurrentOrderOk,
  CurrentOrderBroken,
  CurrentOrderNoPicks,
  BulkRateOk,
  BulkRateHigh,
  BulkRateNoCapacity,
  SenseOk,
  SenseHigh,
  SenseNotJudged,
  DividerOk,
  DividerHigh,
  DividerNotJudged,
  TemperatureOk,
  TemperatureOff,
  TemperatureNoCells,
};

struct TextRow {
  Msg msg;
  std::string_view text;  // each {} takes the next argument
};

// Every text the findings show. One line each, Simplified Chinese.
// clang-format off
constexpr std::array kTexts{
    TextRow{Msg::RequestOk,          "要求的电压可以实现：Vch {} V < Vf {} V < Voc {} V，均高于{} V基准"},
    TextRow{Msg::RequestBroken,      "要求的电压无法实现：{}。本芯片只能调节高于其{} V基准的电压，且须Vch < Vf < Voc：请修改电压百分比后重新计算"},
    TextRow{Msg::ResistorsOk,        "算得的RS1～RS4、RG1、RG2、ROVC2均为正"},
    TextRow{Msg::ResistorsBroken,    "电阻无法实现：{}：请按括号中的原因修改输入后重新计算"},
    TextRow{Msg::CellsOk,            "电池{} V为{}节{} V单体"},
    TextRow{Msg::CellsOdd,           "电池{} V不是{} V单体的整数倍：每节电压按{}节（四舍五入）判断"},
    TextRow{Msg::CellsNone,          "电池电压为{} V，无法按节判断：请先选择电池电压"},
    TextRow{Msg::AccuracyOk,         "六个实际值均在允许偏差内：Vch ±{}%、Voc ±{}%、Vf ±{}%、Itc ±{}%、Ibulk ±{}%、Ioct ±{}%"},
    TextRow{Msg::AccuracyBeyond,     "实际值超出允许偏差：{}：请重选电阻（可改用更细的系列或放开RS3//RS4）"},
    TextRow{Msg::AccuracyNothing,    "没有要求值，无法判断实际值的偏差：请先选择电池并输入百分比"},
    TextRow{Msg::SeriesOk,           "没有选值停在标准值表的一端（{}～{} kΩ）而使设定值超差"},
    TextRow{Msg::SeriesEnd,          "{}：{}"},
    TextRow{Msg::CellOk,             "{}每节{} V（最坏{}～{} V），在{}的{}～{} V以内"},
    TextRow{Msg::CellRequestOnly,    "要求的{}每节{} V，在{}的{}～{} V以内（电阻尚未选定）"},
    TextRow{Msg::CellRequestOutside, "要求的{}每节{} V，超出{}的{}～{} V：请把{}调到{} V（每节{} V，窗口中央）"},
    TextRow{Msg::CellChosenOutside,  "选用的电阻使{}每节{} V，超出{}的{}～{} V，而要求的每节{} V在窗口内：请改用更细的系列或放开RS3//RS4重选"},
    TextRow{Msg::CellBandOutside,    "{}最坏情况每节{}～{} V，超出{}的{}～{} V，约{}%的板子落在窗口内；其中基准±{}%的部分只有微调（trim）能消除"},
    TextRow{Msg::CellNoCells,        "电池电压为{} V，无法按节判断{}"},
    TextRow{Msg::ToleranceOk,        "电阻±{}%足够：RS1～RS3用到±{}%即可使浮充电压的最坏偏差在±{}%以内（基准另计）"},
    TextRow{Msg::ToleranceTighter,   "电阻±{}%时浮充电压的最坏偏差为±{}%，超出±{}%：{}须用±{}%或更精密的电阻"},
    TextRow{Msg::ToleranceBeyond,    "即使±{}%的电阻也不能使浮充电压的最坏偏差在±{}%以内：请放宽Vf的允许偏差或加微调"},
    TextRow{Msg::ToleranceNoPicks,   "RS1～RS3尚未选定为正值，无法判断所需的电阻精度"},
    TextRow{Msg::CurrentOrderOk,     "实际电流顺序正确：Itc {} mA < Ioct {} A < Ibulk {} A"},
    TextRow{Msg::CurrentOrderBroken, "实际电流顺序不对：Itc {} mA、Ioct {} A、Ibulk {} A，应为Itc < Ioct < Ibulk：请检查三个电流百分比并重选RG1、RG2、ROVC2"},
    TextRow{Msg::CurrentOrderNoPicks, "RG1、RG2、ROVC2或RSET、RS、ROVC1尚未定为正值，无法判断实际电流顺序"},
    TextRow{Msg::BulkRateOk,         "大电流最坏{} A，为{} C，不超过{}的{} C"},
    TextRow{Msg::BulkRateHigh,       "大电流最坏{} A，为{} C，超过{}的{} C：请把大电流降到{} A以下（增大RG2或调低Ibulk百分比）"},
    TextRow{Msg::BulkRateNoCapacity, "电池容量为{} Ah，无法判断大电流倍率：请先选择电池容量"},
    TextRow{Msg::SenseOk,            "检流电阻RS {} Ω：大电流最坏{} A时压降{} V（Vf的{}%）、功耗{} W，不超过{}%与{} W；请选额定功率不小于{} W的电阻"},
    TextRow{Msg::SenseHigh,          "检流电阻RS {} Ω：大电流最坏{} A时压降{} V（Vf的{}%）、功耗{} W，超过{}%或{} W：请改用约{} Ω（压降为Vf的{}%）并重新计算RG1、RG2、ROVC2"},
    TextRow{Msg::SenseNotJudged,     "检流电阻RS为{} Ω、浮充电压为{} V，无法判断压降与功耗"},
    TextRow{Msg::DividerOk,          "电池经RS1+RS2+RS3（{} kΩ）在Voc {} V时放电{} mA，约{}天放掉{}%容量（每月{}%），不超过典型自放电每月{}%"},
    TextRow{Msg::DividerHigh,        "电池经RS1+RS2+RS3（{} kΩ）在Voc {} V时放电{} mA，约{}天放掉{}%容量（每月{}%），超过典型自放电每月{}%：请按比例增大RS1～RS4"},
    TextRow{Msg::DividerNotJudged,   "分压电阻之和为{} kΩ、电池容量为{} Ah，无法估算电池经分压器的放电"},
    TextRow{Msg::TemperatureOk,      "浮充电压温度系数每节{} mV/°C（基准{} mV/°C），与{}推荐的{} mV/°C相差不超过{} mV/°C"},
    TextRow{Msg::TemperatureOff,     "浮充电压温度系数每节{} mV/°C（基准{} mV/°C），与{}推荐的{} mV/°C相差{} mV/°C，超过{} mV/°C：需另加温度补偿（调整基准的热敏网络）"},
    TextRow{Msg::TemperatureNoCells, "电池电压为{} V，无法按节判断浮充电压的温度系数"},
};
// clang-format on

constexpr bool RowsInEnumOrder() {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (static_cast<std::size_t>(kTexts[i].msg) != i) return false;
  }
  return true;
}
static_assert(RowsInEnumOrder(), "kTexts must list the messages in the order of Msg");
static_assert(kTexts.size() == static_cast<std::size_t>(Msg::TemperatureNoCells) + 1);

std::string Text(Msg msg, std::initializer_list<std::string> args) {
  const std::string_view pattern = kTexts[static_cast<std::size_t>(msg)].text;
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 2, "{}") == 0 && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "；") + p;
  return out;
}

// The number forms of the texts.
std::string Volts(double v) {
  return Fixed(v, 2);
}
std::string PerCell(double v) {
  return Fixed(v, 3);
}
std::string Amps(double v) {
  return Fixed(v, 3);
}
std::string Figure(double v) {  // a constant as people write it: "0.5", "2", "0.25"
  return Significant(v, 4);
}
std::string Share(double fraction) {  // in percent, no sign: "0.5", "2"
  return Significant(fraction * 100, 3);
}
std::string Whole(double v) {
  return Fixed(v, 0);
}
// Whole days from a hundred on: three significant digits would print a
// divider that drains for years as "1.93e+03".
std::string Days(double days) {
  return days >= 100 ? Whole(days) : Significant(days, 3);
}
std::string Millivolts(double volts) {
  return Significant(volts * 1000, 3);
}

// What the judgements share: the record, the judgement, the chemistry, the
// worst case of the chosen values (its nominal values are the achieved ones)
// and the cell count.
struct Design {
  const engine::DesignState& s;
  const Judgement& j;
  const ChemistryData& chemistry;
  WorstCase worst;
  long cells;
  // The share of boards inside each window: a Monte-Carlo run, so made at
  // most once, and only when a finding tells it.
  mutable std::optional<Yield> yield;
  const Yield& YieldOf() const {
    if (!yield) yield = EstimateYield(s, j);
    return *yield;
  }
};

// ---- the request -------------------------------------------------------

Finding Request(const Design& d) {
  const double vch = d.s.pVch, voc = d.s.pVoc, vf = d.s.pVf;
  std::vector<std::string> broken;
  for (const auto& [name, v] : {std::pair{"Vch", vch}, {"Vf", vf}, {"Voc", voc}}) {
    if (!(v > kReference)) broken.push_back(std::string(name) + " " + Volts(v) + " V不高于基准");
  }
  if (!(vch < vf)) broken.push_back("Vch " + Volts(vch) + " V不低于Vf " + Volts(vf) + " V");
  if (!(vf < voc)) broken.push_back("Vf " + Volts(vf) + " V不低于Voc " + Volts(voc) + " V");
  if (broken.empty()) {
    return {"request", Level::Ok,
            Text(Msg::RequestOk, {Volts(vch), Volts(vf), Volts(voc), Figure(kReference)})};
  }
  return {"request", Level::Error, Text(Msg::RequestBroken, {Join(broken), Figure(kReference)})};
}

// ---- the calculated resistors --------------------------------------------

struct Cause {
  bool holds;
  const char* text;
};

// Why a calculated resistor comes out zero or negative: the first cause that
// holds. From the relations solved as the calculation solves them (RP > 0):
// RH = RP*(Voc/2.3 - 1), RS2 = RP*(Voc/Vch - 1), RS1 = RP*Voc*(1/2.3 - 1/Vch),
// RS3 = RH/(Vf/2.3 - 1), RS3 - RP = RP*(Voc - Vf)/(Vf - 2.3).
std::string CauseOf(const engine::DesignState& s, std::string_view resistor) {
  const bool rp = !(s.pRP > 0), rset = !(s.pRSET > 0), rs = !(s.pRS > 0), rovc1 = !(s.pROVC1 > 0);
  const bool vchLow = !(s.pVch > kReference), vocLow = !(s.pVoc > kReference),
             vfLow = !(s.pVf > kReference);
  const bool vchOverVoc = !(s.pVch < s.pVoc), vfOverVoc = !(s.pVf < s.pVoc);
  const bool currents = !(s.pItc > 0 && s.pIbulk > 0 && s.pIoct > 0);
  std::vector<Cause> causes;
  if (resistor == "RS1") {
    causes = {{rp, "RS3//RS4不为正"}, {vchLow, "Vch不高于基准"}, {vocLow, "Voc不高于基准"}};
  } else if (resistor == "RS2") {
    causes = {{rp, "RS3//RS4不为正"}, {vchOverVoc, "Vch不低于Voc"}, {vocLow, "Voc不高于基准"}};
  } else if (resistor == "RS3") {
    causes = {{rp, "RS3//RS4不为正"}, {vfLow, "Vf不高于基准"}, {vocLow, "Voc不高于基准"}};
  } else if (resistor == "RS4") {
    causes = {{rp, "RS3//RS4不为正"},
              {vfOverVoc, "Vf不低于Voc，RS3小于RS3//RS4"},
              {vfLow, "Vf不高于基准"},
              {vocLow, "Voc不高于基准"}};
  } else if (resistor == "RG1") {
    causes = {{rs, "RS不为正"}, {rset, "RSET不为正"}, {currents, "要求的电流不为正"}};
  } else if (resistor == "RG2") {
    causes = {{rset, "RSET不为正"}, {currents, "要求的电流不为正"}};
  } else {
    causes = {{rovc1, "ROVC1不为正"}, {rs, "RS不为正"}, {currents, "要求的电流不为正"}};
  }
  for (const Cause& c : causes) {
    if (c.holds) return c.text;
  }
  return "输入的组合不对";
}

Finding Resistors(const Design& d) {
  const engine::DesignState& s = d.s;
  std::vector<std::string> broken;
  for (const auto& [name, v, unit] : {std::tuple{"RS3//RS4", s.pRP, "kΩ"},
                                      {"RSET", s.pRSET, "kΩ"},
                                      {"RS", s.pRS, "Ω"},
                                      {"ROVC1", s.pROVC1, "kΩ"}}) {
    if (!(v > 0)) {
      broken.push_back(std::string(name) + "为" + Significant(v, 4) + " " + unit + "（须为正）");
    }
  }
  // Worked out afresh from the request as it stands, on a copy of the record.
  engine::DesignState calculated = s;
  const engine::Outcome outcome = engine::Calculate(calculated);
  if (outcome.refusal) {
    broken.push_back("未能计算（" + *outcome.refusal + "）");
  } else {
    const engine::DesignState& c = calculated;
    for (const auto& [name, v] : {std::pair{"RS1", c.pRS1},
                                  {"RS2", c.pRS2},
                                  {"RS3", c.pRS3},
                                  {"RS4", c.pRS4},
                                  {"RG1", c.pRG1},
                                  {"RG2", c.pRG2},
                                  {"ROVC2", c.pROVC2}}) {
      if (!(v > 0)) {
        broken.push_back(std::string(name) + "算得" + Significant(v, 4) + " kΩ（" +
                         CauseOf(s, name) + "）");
      }
    }
  }
  if (broken.empty()) return {"resistors", Level::Ok, Text(Msg::ResistorsOk, {})};
  return {"resistors", Level::Error, Text(Msg::ResistorsBroken, {Join(broken)})};
}

// ---- the battery -------------------------------------------------------

Finding Cells(const Design& d) {
  const double volts = d.s.pVRALV;
  if (d.cells <= 0) {
    return {"cells", Level::Hint, Text(Msg::CellsNone, {Whole(volts)})};
  }
  const double cells = static_cast<double>(d.cells);
  if (volts != cells * detail::kNominalCellVolts) {
    return {"cells", Level::Hint,
            Text(Msg::CellsOdd, {Whole(volts), Figure(detail::kNominalCellVolts), Whole(cells)})};
  }
  return {"cells", Level::Ok,
          Text(Msg::CellsOk, {Whole(volts), Whole(cells), Figure(detail::kNominalCellVolts)})};
}

// ---- the achieved set-points -------------------------------------------

struct Setpoint {
  const char* name;
  const char* unit;
  double requested, achieved, allowance;
};

std::array<Setpoint, 6> Setpoints(const Design& d) {
  const engine::DesignState& s = d.s;
  const Allowances& a = d.j.allowances;
  const WorstCase& w = d.worst;
  return {{{"Vch", "V", s.pVch, w.vch.nominal, a.vch},
           {"Voc", "V", s.pVoc, w.voc.nominal, a.voc},
           {"Vf", "V", s.pVf, w.vf.nominal, a.vf},
           {"Itc", "mA", s.pItc, w.itc.nominal, a.itc},
           {"Ibulk", "A", s.pIbulk, w.ibulk.nominal, a.ibulk},
           {"Ioct", "A", s.pIoct, w.ioct.nominal, a.ioct}}};
}

double DeviationOf(const Setpoint& p) {
  return p.achieved / p.requested - 1;
}

// Judged only where something was requested.
bool Misses(const Setpoint& p) {
  return p.requested > 0 && !(std::fabs(DeviationOf(p)) <= p.allowance);
}

Finding Accuracy(const Design& d) {
  const std::array<Setpoint, 6> setpoints = Setpoints(d);
  if (std::none_of(setpoints.begin(), setpoints.end(),
                   [](const Setpoint& p) { return p.requested > 0; })) {
    return {"accuracy", Level::Hint, Text(Msg::AccuracyNothing, {})};
  }
  std::vector<std::string> beyond;
  for (const Setpoint& p : setpoints) {
    if (!Misses(p)) continue;
    if (!std::isfinite(p.achieved)) {
      beyond.push_back(std::string(p.name) + "无法由选值算出");
    } else {
      beyond.push_back(std::string(p.name) + " " + Significant(p.achieved, 4) + " " + p.unit +
                       "偏" + SignedPercent(DeviationOf(p)) + "（允许±" + Share(p.allowance) +
                       "%）");
    }
  }
  if (beyond.empty()) {
    const Allowances& a = d.j.allowances;
    return {"accuracy", Level::Ok,
            Text(Msg::AccuracyOk, {Share(a.vch), Share(a.voc), Share(a.vf), Share(a.itc),
                                   Share(a.ibulk), Share(a.ioct)})};
  }
  return {"accuracy", Level::Warning, Text(Msg::AccuracyBeyond, {Join(beyond)})};
}

// ---- the series' ends ----------------------------------------------------

Finding SeriesRange(const Design& d) {
  static const std::vector<double> table = SeriesValues(Series::Table);
  const double first = table.front(), last = table.back();
  const engine::DesignState& s = d.s;
  const std::array<Setpoint, 6> p = Setpoints(d);
  const Setpoint &vch = p[0], &voc = p[1], &vf = p[2], &itc = p[3], &ibulk = p[4], &ioct = p[5];
  struct Chosen {
    const char* name;
    double value;
    std::vector<const Setpoint*> moves;  // the set-points it enters
    bool divider;
  };
  const std::array<Chosen, 7> chosen{{{"RS1", s.pFRS1, {&vch, &voc, &vf}, true},
                                      {"RS2", s.pFRS2, {&vch, &voc, &vf}, true},
                                      {"RS3", s.pFRS3, {&vch, &voc, &vf}, true},
                                      {"RS4", s.pFRS4, {&vch, &voc}, true},
                                      {"RG1", s.pFRG1, {&itc, &ibulk}, false},
                                      {"RG2", s.pFRG2, {&ibulk}, false},
                                      {"ROVC2", s.pFROVC2, {&ioct}, false}}};
  std::vector<std::string> stuck;
  bool divider = false, current = false;
  for (const Chosen& c : chosen) {
    if (!(c.value <= first || c.value >= last)) continue;
    for (const Setpoint* m : c.moves) {
      if (!Misses(*m) || !std::isfinite(m->achieved)) continue;
      stuck.push_back(std::string(c.name) + "选" + Significant(c.value, 4) +
                      " kΩ，已到标准值表的一端（" + Figure(first) + "～" + Figure(last) +
                      " kΩ），" + m->name + "偏" + SignedPercent(DeviationOf(*m)));
      (c.divider ? divider : current) = true;
      break;
    }
  }
  if (stuck.empty()) {
    return {"series-range", Level::Ok, Text(Msg::SeriesOk, {Figure(first), Figure(last)})};
  }
  std::vector<std::string> remedies;
  if (divider)
    remedies.push_back("请放开RS3//RS4（命令行 --free-rp）或改用更细的系列（E96、E192）");
  if (current) remedies.push_back("请改用更细的系列（E96、E192）或调整RSET、RS、ROVC1");
  return {"series-range", Level::Warning, Text(Msg::SeriesEnd, {Join(stuck), Join(remedies)})};
}

// ---- per cell against the chemistry ---------------------------------------

// The record holds singles: a float voltage of 115 % of 12 V is stored as
// 13.8000002 V, 2.30000003 V per cell. The windows allow that much.
constexpr double kCellSlack = 1e-6;  // V per cell

struct CellRule {
  const char* id;
  const char* label;  // "浮充电压" ...
  const char* name;   // "Vf" ...
  Window ChemistryData::*window;
  Band WorstCase::*band;
  double Yield::*share;
  Level broken;
  bool judgeBand;  // whether a band leaving the window is told
};

Finding PerCell(const Design& d, const CellRule& rule, double requested) {
  if (d.cells <= 0) {
    return {rule.id, Level::Hint, Text(Msg::CellNoCells, {Whole(d.s.pVRALV), rule.label})};
  }
  const double cells = static_cast<double>(d.cells);
  const Window w = d.chemistry.*rule.window;
  const Band band = d.worst.*rule.band;
  const auto inside = [&](double perCell) {
    return w.low - kCellSlack <= perCell && perCell <= w.high + kCellSlack;
  };
  const std::string chem = d.chemistry.name;
  const std::string low = PerCell(w.low), high = PerCell(w.high);
  const double wantedCell = requested / cells, nominalCell = band.nominal / cells;
  if (!inside(wantedCell)) {
    const double centre = (w.low + w.high) / 2;
    return {rule.id, rule.broken,
            Text(Msg::CellRequestOutside, {rule.label, PerCell(wantedCell), chem, low, high,
                                           rule.name, Volts(centre * cells), PerCell(centre)})};
  }
  if (!std::isfinite(nominalCell)) {
    return {rule.id, Level::Ok,
            Text(Msg::CellRequestOnly, {rule.label, PerCell(wantedCell), chem, low, high})};
  }
  if (!inside(nominalCell)) {
    return {rule.id, rule.broken,
            Text(Msg::CellChosenOutside,
                 {rule.label, PerCell(nominalCell), chem, low, high, PerCell(wantedCell)})};
  }
  const std::string bandLow = PerCell(band.low / cells), bandHigh = PerCell(band.high / cells);
  if (rule.judgeBand && !(inside(band.low / cells) && inside(band.high / cells))) {
    const Yield& yield = d.YieldOf();
    return {
        rule.id, Level::Hint,
        Text(Msg::CellBandOutside, {rule.label, bandLow, bandHigh, chem, low, high,
                                    Share(yield.*rule.share), Share(d.j.tolerances.reference)})};
  }
  return {
      rule.id, Level::Ok,
      Text(Msg::CellOk, {rule.label, PerCell(nominalCell), bandLow, bandHigh, chem, low, high})};
}

// ---- the resistor tolerance ------------------------------------------------

// The largest relative distance of Vf from its nominal over the corners of
// RS1, RS2, RS3 at their own tolerances, the reference exact.
double VfSpread(const engine::DesignState& s, const std::array<double, 3>& t) {
  const double nominal = detail::VfOf(kReference, s.pFRS1, s.pFRS2, s.pFRS3);
  double spread = 0;
  for (unsigned corner = 0; corner < 8; ++corner) {
    const auto at = [&](double v, std::size_t i) {
      return v * ((corner >> i) & 1u ? 1 + t[i] : 1 - t[i]);
    };
    const double vf = detail::VfOf(kReference, at(s.pFRS1, 0), at(s.pFRS2, 1), at(s.pFRS3, 2));
    spread = std::max(spread, std::fabs(vf / nominal - 1));
  }
  return spread;
}

Finding Tolerance(const Design& d) {
  const double tolerance = d.j.tolerances.resistor;
  const double allowance = d.j.allowances.vf;
  if (!(d.s.pFRS1 > 0 && d.s.pFRS2 > 0 && d.s.pFRS3 > 0)) {
    return {"tolerance", Level::Hint, Text(Msg::ToleranceNoPicks, {})};
  }
  const std::optional<double> grade = LoosestTolerance(d.s, d.j);
  if (!grade) {
    return {"tolerance", Level::Warning,
            Text(Msg::ToleranceBeyond, {Share(kToleranceGrades.back()), Share(allowance)})};
  }
  if (*grade >= tolerance) {
    return {"tolerance", Level::Ok,
            Text(Msg::ToleranceOk, {Share(tolerance), Share(*grade), Share(allowance)})};
  }
  // The resistors that need the grade: each left at the report's tolerance,
  // the others at the grade, breaks the allowance. Named by how strongly Vf
  // follows them (d ln Vf / d ln R).
  const SensitivityTable sensitivity = Sensitivity(d.s);
  constexpr std::array<const char*, 3> kNames{"RS1", "RS2", "RS3"};
  std::vector<std::pair<double, std::string>> needing;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    std::array<double, 3> t{*grade, *grade, *grade};
    t[i] = tolerance;
    const double s = sensitivity[2][i];
    if (VfSpread(d.s, t) > allowance) {
      needing.push_back({-std::fabs(s), std::string(kNames[i]) + "（灵敏度" + Fixed(s, 2) + "）"});
    }
  }
  std::vector<std::string> names;
  std::sort(needing.begin(), needing.end());
  for (const auto& n : needing) names.push_back(n.second);
  const std::string who = names.empty() ? "RS1～RS3合起来" : [&] {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : "、") + n;
    return out;
  }();
  const double spread = VfSpread(d.s, {tolerance, tolerance, tolerance});
  return {"tolerance", Level::Warning,
          Text(Msg::ToleranceTighter, {Share(tolerance), Significant(spread * 100, 3),
                                       Share(allowance), who, Share(*grade)})};
}

// ---- the currents ---------------------------------------------------------

Finding CurrentOrder(const Design& d) {
  // Itc is in mA, the other two in A.
  const double itc = d.worst.itc.nominal, ioct = d.worst.ioct.nominal,
               ibulk = d.worst.ibulk.nominal;
  if (!std::isfinite(itc) || !std::isfinite(ioct) || !std::isfinite(ibulk)) {
    return {"current-order", Level::Hint, Text(Msg::CurrentOrderNoPicks, {})};
  }
  const bool ok = itc / 1000 < ioct && ioct < ibulk;
  return {"current-order", ok ? Level::Ok : Level::Warning,
          Text(ok ? Msg::CurrentOrderOk : Msg::CurrentOrderBroken,
               {Fixed(itc, 1), Amps(ioct), Amps(ibulk)})};
}

Finding BulkRate(const Design& d) {
  const double capacity = d.s.pVRALAH;  // Ah
  if (!(capacity > 0)) {
    return {"bulk-rate", Level::Hint, Text(Msg::BulkRateNoCapacity, {Whole(capacity)})};
  }
  const double high = d.worst.ibulk.high;
  const double rateMax = d.chemistry.bulkRateMax;
  const double limit = rateMax * capacity;
  const std::string chem = d.chemistry.name;
  if (high <= limit) {
    return {"bulk-rate", Level::Ok,
            Text(Msg::BulkRateOk, {Amps(high), Fixed(high / capacity, 3), chem, Figure(rateMax)})};
  }
  return {"bulk-rate", Level::Warning,
          Text(Msg::BulkRateHigh,
               {Amps(high), Fixed(high / capacity, 3), chem, Figure(rateMax), Fixed(limit, 2)})};
}

Finding Sense(const Design& d) {
  const double rs = d.s.pRS;  // Ohm
  const double vf = d.s.pVf;  // V, requested
  if (!(rs > 0) || !(vf > 0)) {
    return {"sense", Level::Hint, Text(Msg::SenseNotJudged, {Significant(rs, 4), Volts(vf)})};
  }
  const double ibulk = d.worst.ibulk.high;  // A
  const double drop = ibulk * rs;
  const double watts = ibulk * ibulk * rs;
  const double share = drop / vf;
  if (share <= kSenseDropMax && watts <= kSensePowerMax) {
    return {"sense", Level::Ok,
            Text(Msg::SenseOk, {Significant(rs, 4), Amps(ibulk), Fixed(drop, 3), Share(share),
                                Fixed(watts, 3), Share(kSenseDropMax), Figure(kSensePowerMax),
                                Fixed(kSenseRatingMargin * watts, 2)})};
  }
  // The RS that drops the suggested share of Vf at the requested bulk current.
  const double wanted = d.s.pIbulk > 0 ? kSenseDropSuggested * vf / d.s.pIbulk : 0.0;
  return {"sense", Level::Warning,
          Text(Msg::SenseHigh, {Significant(rs, 4), Amps(ibulk), Fixed(drop, 3), Share(share),
                                Fixed(watts, 3), Share(kSenseDropMax), Figure(kSensePowerMax),
                                Significant(wanted, 2), Share(kSenseDropSuggested)})};
}

// ---- the divider's drain ----------------------------------------------------

Finding Divider(const Design& d) {
  const double total = static_cast<double>(d.s.pFRS1) + d.s.pFRS2 + d.s.pFRS3;  // kOhm
  const double capacity = d.s.pVRALAH;                                          // Ah
  const double voc = d.worst.voc.nominal;                                       // V
  if (!(total > 0) || !(capacity > 0) || !(voc > 0) || !std::isfinite(voc)) {
    return {"divider", Level::Hint,
            Text(Msg::DividerNotJudged, {Significant(total, 4), Whole(capacity)})};
  }
  const double milliamps = voc / total;  // V / kOhm
  const double amps = milliamps / 1000;
  const double hoursPerDay = 24;
  const double days = kDrainShownShare * capacity / amps / hoursPerDay;
  const double perMonth = amps * hoursPerDay * kDaysPerMonth / capacity;
  const std::initializer_list<std::string> args{
      Significant(total, 4),        Volts(voc),
      Significant(milliamps, 3),    Days(days),
      Share(kDrainShownShare),      Significant(perMonth * 100, 2),
      Share(kSelfDischargePerMonth)};
  if (perMonth <= kSelfDischargePerMonth) {
    return {"divider", Level::Ok, Text(Msg::DividerOk, args)};
  }
  return {"divider", Level::Warning, Text(Msg::DividerHigh, args)};
}

// ---- temperature ---------------------------------------------------------

Finding Temperature(const Design& d) {
  if (d.cells <= 0) {
    return {"temperature", Level::Hint, Text(Msg::TemperatureNoCells, {Whole(d.s.pVRALV)})};
  }
  const double coefficient = CellCoefficient(d.s, d.j);
  const double recommended = d.chemistry.cellCoefficient;
  const double off = std::fabs(coefficient - recommended);
  const std::string chem = d.chemistry.name;
  if (off <= kCoefficientSlack) {
    return {"temperature", Level::Ok,
            Text(Msg::TemperatureOk, {Millivolts(coefficient), Millivolts(d.j.referenceSlope), chem,
                                      Millivolts(recommended), Millivolts(kCoefficientSlack)})};
  }
  return {"temperature", Level::Hint,
          Text(Msg::TemperatureOff,
               {Millivolts(coefficient), Millivolts(d.j.referenceSlope), chem,
                Millivolts(recommended), Millivolts(off), Millivolts(kCoefficientSlack)})};
}

}  // namespace

std::vector<Finding> Check(const engine::DesignState& s, const Judgement& j, Series series) {
  return Check(s, j, Analyse(s, j, series));
}

std::vector<Finding> Check(const engine::DesignState& s, const Judgement& j, const Analysis& a) {
  const Design d{s, j, DataOf(j.chemistry), a.worst, detail::CellsOf(s.pVRALV), a.yield};
  // clang-format off
  const CellRule floatRule{"float-per-cell", "浮充电压", "Vf", &ChemistryData::floatCell, &WorstCase::vf, &Yield::vf, Level::Warning, true};
  const CellRule overchargeRule{"overcharge-per-cell", "过充电压", "Voc", &ChemistryData::overchargeCell, &WorstCase::voc, &Yield::voc, Level::Warning, true};
  const CellRule enableRule{"charge-enable-per-cell", "充电使能电压", "Vch", &ChemistryData::chargeEnableCell, &WorstCase::vch, &Yield::vch, Level::Hint, false};
  // clang-format on
  return {
      Request(d),
      Resistors(d),
      Cells(d),
      Accuracy(d),
      SeriesRange(d),
      PerCell(d, floatRule, s.pVf),
      PerCell(d, overchargeRule, s.pVoc),
      PerCell(d, enableRule, s.pVch),
      Tolerance(d),
      CurrentOrder(d),
      BulkRate(d),
      Sense(d),
      Divider(d),
      Temperature(d),
  };
}

}  // namespace advisor
