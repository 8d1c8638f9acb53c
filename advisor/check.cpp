// The findings on a design: whether the request can work at all, whether the
// chosen values meet it, and whether the battery, the sense resistor, the
// divider's parts and its drain are treated as a charger engineer would want.
// Each finding is graded by what it would do: an error where the charger or
// the battery would not survive the design as it stands, a warning where it
// would work off its mark, a hint where it is worth a look.
//
// Every figure a text states comes from its constant (advisor/limits.h, the
// chemistry's data, the judgement's allowances and tolerances); no threshold
// is written again inside a text, and each text is put together beside the
// rule it tells. Limits are inclusive: a value on its limit passes. No text
// prints a number that is not finite: where a value cannot be had, the text
// says why.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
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
#include "advisor/setpoints.h"
#include "engine/engine.h"
#include "engine/format.h"

namespace advisor {
namespace {

using detail::kReference;
using engine::format::Fixed;
using engine::format::SignedPercent;
using engine::format::Significant;

// The sensitivity table's columns.
enum Part : std::size_t { kRS1, kRS2, kRS3, kRS4, kRG1, kRG2, kROVC1, kROVC2, kRSET, kRS };
constexpr std::array<std::string_view, 10> kPartNames{"RS1", "RS2",   "RS3",   "RS4",  "RG1",
                                                      "RG2", "ROVC1", "ROVC2", "RSET", "RS"};

std::string Join(const std::vector<std::string>& parts, std::string_view separator = "；") {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : std::string(separator)) + p;
  return out;
}

// The number forms of the texts.
std::string Volts(double v) {
  return Fixed(v, 2);
}
std::string PerCell(double v) {
  return Fixed(v, kPerCellDecimals);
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
// A resistance with its unit, in MΩ from 1000 kΩ on, as the BOM writes it.
std::string Ohms(double kOhm) {
  return engine::format::Resistance(kOhm, 4);
}
// Whole days from a hundred on: three significant digits would print a
// divider that drains for years as "1.93e+03".
std::string Days(double days) {
  return days >= 100 ? Whole(days) : Significant(days, 3);
}
std::string Millivolts(double volts) {
  return Significant(volts * 1000, 3);
}
// A share of boards in percent: one decimal, but never rounded up to all of
// them nor down to none, so that a band with one board in two thousand
// outside does not read as 100.
std::string BoardShare(double share) {
  if (share >= 1.0) return "100";
  if (share <= 0.0) return "0";
  const std::string text = Fixed(share * 100, 1);
  if (text == "100.0") return ">99.9";
  if (text == "0.0") return "<0.1";
  return text;
}

std::string_view SeriesLabelOf(Series series) {
  switch (series) {
    case Series::E12:
      return "E12";
    case Series::E24:
      return "E24";
    case Series::E48:
      return "E48";
    case Series::E96:
      return "E96";
    case Series::E192:
      return "E192";
    case Series::Table:
      break;
  }
  return "标准值表";
}

// One set-point of the design: the advisor's row, the request and what the
// chosen values achieve.
struct Point {
  const SetpointRow& row;
  double requested, achieved, allowance;
  std::size_t index;  // the sensitivity table's row
  double Deviation() const { return achieved / requested - 1; }
  // Judged only where something was requested.
  bool Misses() const { return requested > 0 && !(std::fabs(Deviation()) <= allowance); }
};

// What the judgements share: the record, the judgement, the chemistry, the one
// analysis of the design (its worst case's nominal values are the achieved
// ones) and the cell count.
struct Design {
  const engine::DesignState& s;
  const Judgement& j;
  const ChemistryData& chemistry;
  const Analysis& a;
  long cells;

  Point At(SetpointIndex i) const {
    const std::array<double, 6> requested{s.pVch, s.pVoc, s.pVf, s.pItc, s.pIoct, s.pIbulk};
    const SetpointRow& row = kSetpointRows[i];
    return Point{row, requested[i], (a.worst.*row.band).nominal, j.allowances.*row.allowance, i};
  }
  std::array<Point, 6> Points() const {
    return {At(kVch), At(kVoc), At(kVf), At(kItc), At(kIoct), At(kIbulk)};
  }
};

// ---- the request -------------------------------------------------------

// What keeps the three voltages from working: each above the reference, and
// Vch < Vf < Voc. Empty when they hold.
std::vector<std::string> VoltageOrderBroken(double vch, double vf, double voc) {
  std::vector<std::string> broken;
  for (const auto& [name, v] : {std::pair{"Vch", vch}, {"Vf", vf}, {"Voc", voc}}) {
    if (!(v > kReference)) broken.push_back(std::string(name) + " " + Volts(v) + " V不高于基准");
  }
  if (!(vch < vf)) broken.push_back("Vch " + Volts(vch) + " V不低于Vf " + Volts(vf) + " V");
  if (!(vf < voc)) broken.push_back("Vf " + Volts(vf) + " V不低于Voc " + Volts(voc) + " V");
  return broken;
}

Finding Request(const Design& d) {
  const double vch = d.s.pVch, voc = d.s.pVoc, vf = d.s.pVf;
  const std::string reference = Figure(kReference);
  const std::vector<std::string> broken = VoltageOrderBroken(vch, vf, voc);
  if (broken.empty()) {
    return {"request", Level::Ok,
            "要求的电压可以实现：Vch " + Volts(vch) + " V < Vf " + Volts(vf) + " V < Voc " +
                Volts(voc) + " V，均高于" + reference + " V基准"};
  }
  return {"request", Level::Error,
          "要求的电压无法实现：" + Join(broken) + "。本芯片只能调节高于其" + reference +
              " V基准的电压，且须Vch < Vf < Voc：请修改电压百分比后重新计算"};
}

// The achieved voltages in the order the chip switches through them: with Vch
// above Vf the charger would leave bulk charging at once, with Vf above Voc it
// would never float.
Finding AchievedOrder(const Design& d) {
  const double vch = d.a.worst.vch.nominal, vf = d.a.worst.vf.nominal, voc = d.a.worst.voc.nominal;
  if (!std::isfinite(vch) || !std::isfinite(vf) || !std::isfinite(voc)) {
    return {"achieved-order", Level::Hint, "RS1～RS4尚未选定为正值，无法判断实际电压的顺序"};
  }
  const std::string reference = Figure(kReference);
  const std::vector<std::string> broken = VoltageOrderBroken(vch, vf, voc);
  if (broken.empty()) {
    return {"achieved-order", Level::Ok,
            "实际电压顺序正确：Vch " + Volts(vch) + " V < Vf " + Volts(vf) + " V < Voc " +
                Volts(voc) + " V，均高于" + reference + " V基准"};
  }
  return {"achieved-order", Level::Error,
          "选用的电阻使实际电压顺序不对：" + Join(broken) +
              "。充电器须Vch < Vf < Voc才能按阶段充电：请重选RS1～RS4"};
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
std::string CauseOf(const engine::DesignState& s, Part resistor) {
  const bool rp = !(s.pRP > 0), rset = !(s.pRSET > 0), rs = !(s.pRS > 0), rovc1 = !(s.pROVC1 > 0);
  const bool vchLow = !(s.pVch > kReference), vocLow = !(s.pVoc > kReference),
             vfLow = !(s.pVf > kReference);
  const bool vchOverVoc = !(s.pVch < s.pVoc), vfOverVoc = !(s.pVf < s.pVoc);
  const bool currents = !(s.pItc > 0 && s.pIbulk > 0 && s.pIoct > 0);
  std::vector<Cause> causes;
  if (resistor == kRS1) {
    causes = {{rp, "RS3//RS4不为正"}, {vchLow, "Vch不高于基准"}, {vocLow, "Voc不高于基准"}};
  } else if (resistor == kRS2) {
    causes = {{rp, "RS3//RS4不为正"}, {vchOverVoc, "Vch不低于Voc"}, {vocLow, "Voc不高于基准"}};
  } else if (resistor == kRS3) {
    causes = {{rp, "RS3//RS4不为正"}, {vfLow, "Vf不高于基准"}, {vocLow, "Voc不高于基准"}};
  } else if (resistor == kRS4) {
    causes = {{rp, "RS3//RS4不为正"},
              {vfOverVoc, "Vf不低于Voc，RS3小于RS3//RS4"},
              {vfLow, "Vf不高于基准"},
              {vocLow, "Voc不高于基准"}};
  } else if (resistor == kRG1) {
    causes = {{rs, "RS不为正"}, {rset, "RSET不为正"}, {currents, "要求的电流不为正"}};
  } else if (resistor == kRG2) {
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
    for (const auto& [part, v] : {std::pair{kRS1, c.pRS1},
                                  {kRS2, c.pRS2},
                                  {kRS3, c.pRS3},
                                  {kRS4, c.pRS4},
                                  {kRG1, c.pRG1},
                                  {kRG2, c.pRG2},
                                  {kROVC2, c.pROVC2}}) {
      if (!(v > 0)) {
        broken.push_back(std::string(kPartNames[part]) + "算得" + Ohms(v) + "（" +
                         CauseOf(s, part) + "）");
      }
    }
  }
  if (broken.empty()) return {"resistors", Level::Ok, "算得的RS1～RS4、RG1、RG2、ROVC2均为正"};
  return {"resistors", Level::Error,
          "电阻无法实现：" + Join(broken) + "：请按括号中的原因修改输入后重新计算"};
}

// ---- the battery -------------------------------------------------------

Finding Cells(const Design& d) {
  const double volts = d.s.pVRALV;
  const std::string cellVolts = Figure(detail::kNominalCellVolts);
  if (d.cells <= 0) {
    return {"cells", Level::Hint,
            "电池电压为" + Whole(volts) + " V，无法按节判断：请先选择电池电压"};
  }
  const double cells = static_cast<double>(d.cells);
  if (volts != cells * detail::kNominalCellVolts) {
    return {"cells", Level::Hint,
            "电池" + Whole(volts) + " V不是" + cellVolts + " V单体的整数倍：每节电压按" +
                Whole(cells) + "节（四舍五入）判断"};
  }
  return {"cells", Level::Ok,
          "电池" + Whole(volts) + " V为" + Whole(cells) + "节" + cellVolts + " V单体"};
}

// ---- the achieved set-points -------------------------------------------

Finding Accuracy(const Design& d) {
  const std::array<Point, 6> points = d.Points();
  if (std::none_of(points.begin(), points.end(), [](const Point& p) { return p.requested > 0; })) {
    return {"accuracy", Level::Hint, "没有要求值，无法判断实际值的偏差：请先选择电池并输入百分比"};
  }
  std::vector<std::string> beyond;
  bool far = false, voltage = false, current = false;
  for (const Point& p : points) {
    if (!p.Misses()) continue;
    (p.row.voltage ? voltage : current) = true;
    const std::string name(p.row.name);
    if (!std::isfinite(p.achieved)) {
      far = true;
      beyond.push_back(name + "无法由选值算出");
      continue;
    }
    const bool farOff = !(std::fabs(p.Deviation()) <= kAccuracyErrorFactor * p.allowance);
    far = far || farOff;
    beyond.push_back(
        name + " " + Significant(p.achieved, p.row.digits) + " " + std::string(p.row.unit) + "偏" +
        SignedPercent(p.Deviation()) + "（允许±" + Share(p.allowance) + "%" +
        (farOff ? "，超出" + Figure(kAccuracyErrorFactor) + "倍" : std::string()) + "）");
  }
  if (beyond.empty()) {
    std::vector<std::string> allowed;
    for (const Point& p : points) {
      allowed.push_back(std::string(p.row.name) + " ±" + Share(p.allowance) + "%");
    }
    return {"accuracy", Level::Ok, "六个实际值均在允许偏差内：" + Join(allowed, "、")};
  }
  // Each remedy acts on the set-points that miss: the divider's choice on the
  // voltages, the gain resistors' on the currents.
  std::vector<std::string> remedies;
  if (voltage) remedies.push_back("电压请改用更细的系列或放开RS3//RS4重选RS1～RS4");
  if (current) remedies.push_back("电流请改用更细的系列重选RG1、RG2、ROVC2");
  return {"accuracy", far ? Level::Error : Level::Warning,
          "实际值超出允许偏差：" + Join(beyond) + "：" + Join(remedies)};
}

// ---- the series' ends ----------------------------------------------------

// The picked parts: their column, the calculated value, the chosen one.
struct Picked {
  Part part;
  double calculated, chosen;
};

// The ratio of one step of the series at `value`: to the next value above,
// or from the one below at the top end.
double StepAt(const std::vector<double>& values, double value) {
  const auto above = std::upper_bound(values.begin(), values.end(), value * (1 + 1e-6));
  if (above == values.end()) return values.back() / values[values.size() - 2];
  if (above == values.begin()) return values[1] / values[0];
  return *above / *(above - 1);
}

Finding SeriesRange(const Design& d) {
  const engine::DesignState& s = d.s;
  const std::vector<double> values = SeriesValues(d.a.series);
  const double first = values.front(), last = values.back();
  const std::string series(SeriesLabelOf(d.a.series));
  const std::string ends = series + "的一端（" + Figure(first) + "～" + Figure(last) + " kΩ）";
  // The picks are singles: 0.1 kΩ stored reads 0.1000000015.
  const auto atEnd = [&](double v) { return v <= first * (1 + 1e-6) || v >= last * (1 - 1e-6); };
  const std::array<Picked, 7> picked{{{kRS1, s.pRS1, s.pFRS1},
                                      {kRS2, s.pRS2, s.pFRS2},
                                      {kRS3, s.pRS3, s.pFRS3},
                                      {kRS4, s.pRS4, s.pFRS4},
                                      {kRG1, s.pRG1, s.pFRG1},
                                      {kRG2, s.pRG2, s.pFRG2},
                                      {kROVC2, s.pROVC2, s.pFROVC2}}};
  const SensitivityTable& sens = d.a.sensitivity;
  constexpr double kActs = 1e-9;  // a sensitivity below this is no effect
  std::vector<std::string> stuck, remedies;
  bool beyond = false;
  for (const Point& p : d.Points()) {
    if (!p.Misses() || !std::isfinite(p.achieved)) continue;
    const Picked* end = nullptr;
    const Picked* cause = nullptr;
    double causeStep = 0;
    for (const Picked& c : picked) {
      if (!(std::fabs(sens[p.index][c.part]) > kActs) || !(c.chosen > 0)) continue;
      if (atEnd(c.chosen)) {
        if (!end) end = &c;
      } else {
        // How far one step of this part moves the set-point, by ratio.
        const double step = std::fabs(sens[p.index][c.part]) * std::log(StepAt(values, c.chosen));
        if (step > causeStep) {
          causeStep = step;
          cause = &c;
        }
      }
    }
    if (!end) continue;
    const std::string endName(kPartNames[end->part]);
    // Beyond the end by more than a step: no pick of this series comes near.
    const double calculated = end->calculated;
    const bool far = calculated > last * StepAt(values, last) ||
                     (calculated > 0 && calculated < first / StepAt(values, first));
    beyond = beyond || far;
    std::string text = std::string(p.row.name) + "偏" + SignedPercent(p.Deviation()) + "：" +
                       endName + "算得" + Ohms(calculated) + "，只能选" + Ohms(end->chosen) +
                       "，已到" + ends;
    if (cause) {
      text += "，余下由" + std::string(kPartNames[cause->part]) + "的步距（" + Ohms(cause->chosen) +
              "处约" + Figure((StepAt(values, cause->chosen) - 1) * 100) + "%）补偿不足";
    }
    stuck.push_back(text);
    // The remedies that act on this set-point: for a voltage the divider's
    // RS3//RS4, for a current the entered resistors it depends on.
    std::string remedy;
    if (p.row.voltage) {
      remedy = d.a.rpFree ? "调整" + std::string(p.row.name) + "百分比使" + endName + "落在系列之内"
                          : "放开RS3//RS4（命令行 --free-rp）或调整RS3//RS4的输入值";
    } else {
      std::vector<std::string> entered;
      for (Part q : {kRSET, kRS, kROVC1}) {
        if (std::fabs(sens[p.index][q]) > kActs) entered.emplace_back(kPartNames[q]);
      }
      remedy = "调整" + Join(entered, "、") + "使" + endName + "落在系列之内";
    }
    remedy = std::string(p.row.name) + "请" + remedy + (cause ? "，或改用更细的系列" : "");
    if (std::find(remedies.begin(), remedies.end(), remedy) == remedies.end()) {
      remedies.push_back(remedy);
    }
  }
  if (stuck.empty()) {
    return {"series-range", Level::Ok, "没有选值停在" + ends + "而使设定值超差"};
  }
  return {"series-range", beyond ? Level::Error : Level::Warning,
          Join(stuck) + "：" + Join(remedies)};
}

// ---- per cell against the chemistry ---------------------------------------

// The record holds singles: a float voltage of 115 % of 12 V is stored as
// 13.8000002 V, 2.30000003 V per cell. The windows allow that much.
constexpr double kCellSlack = 1e-6;  // V per cell

bool InsideWindow(double perCell, const Window& w) {
  return w.low - kCellSlack <= perCell && perCell <= w.high + kCellSlack;
}

// A per-cell value beside its window: to the millivolt, or to as many more
// decimals (up to five) as it takes for a value outside not to read as the
// window's edge (2.3752 beside 2.325–2.375).
std::string PerCellBeside(double perCell, const Window& w) {
  std::string text = PerCell(perCell);
  if (InsideWindow(perCell, w)) return text;
  for (int decimals = kPerCellDecimals + 1;
       decimals <= 5 && (text == PerCell(w.low) || text == PerCell(w.high)); ++decimals) {
    text = Fixed(perCell, decimals);
  }
  return text;
}

// A voltage percentage as the window's field takes it: a whole number (its
// pattern shows no decimals, and a typed 113.75 is rewritten as 114), and the
// request it gives, battery x percent / 100 in double, stored as a single.
struct Enterable {
  int percent;
  double volts, perCell;
};
Enterable EnterableAt(const Design& d, int percent) {
  const double battery = static_cast<float>(d.s.pVRALV);
  const double volts = static_cast<float>(battery * static_cast<float>(percent) / 100);
  return {percent, volts, volts / static_cast<double>(d.cells)};
}

std::string Told(const Enterable& e) {
  return std::to_string(e.percent) + "%（" + Volts(e.volts) + " V，每节" + PerCell(e.perCell) +
         " V）";
}

// The enterable percentages around `target` (a per-cell value): the one
// whose per-cell value lies nearest it inside the window, and the nearest
// outside below and above.
struct Nearest {
  std::optional<Enterable> best, below, above;
};
Nearest NearestEnterable(const Design& d, const Window& w, double target) {
  const double battery = d.s.pVRALV;
  const int around =
      static_cast<int>(std::floor(target * static_cast<double>(d.cells) / battery * 100));
  Nearest n;
  for (int percent = std::max(1, around - 3); percent <= around + 4; ++percent) {
    const Enterable e = EnterableAt(d, percent);
    if (InsideWindow(e.perCell, w)) {
      if (!n.best || std::fabs(e.perCell - target) < std::fabs(n.best->perCell - target)) {
        n.best = e;
      }
    } else if (e.perCell < w.low) {
      n.below = e;
    } else if (!n.above) {
      n.above = e;
    }
  }
  return n;
}

// The advice of a new request for a set-point: the enterable percentage whose
// per-cell value lies nearest `target` inside the window; where none lies
// inside, that said and the nearest below and above named.
std::string EnterableAdvice(const Design& d, std::string_view name, const Window& w,
                            double target) {
  const auto [best, below, above] = NearestEnterable(d, w, target);
  const std::string field = std::string(name) + "百分比";
  if (best) return "请把" + field + "改为" + Told(*best);
  std::string text = "没有可输入的整数" + field + "使每节电压落在" + PerCell(w.low) + "～" +
                     PerCell(w.high) + " V内";
  std::vector<std::string> nearest;
  if (below) nearest.push_back(Told(*below));
  if (above) nearest.push_back(Told(*above));
  return text + "：最接近的是" + Join(nearest, "和");
}

struct CellRule {
  const char* id;
  const char* label;  // "浮充电压" ...
  SetpointIndex point;
  bool graded;     // Warning and Error when broken, else only a hint
  bool judgeBand;  // whether a band leaving the window is told
};

Finding PerCellFinding(const Design& d, const CellRule& rule) {
  const Point p = d.At(rule.point);
  const std::string name(p.row.name);
  const std::string label = rule.label;
  if (d.cells <= 0) {
    return {rule.id, Level::Hint, "电池电压为" + Whole(d.s.pVRALV) + " V，无法按节判断" + label};
  }
  const double cells = static_cast<double>(d.cells);
  const Window w = d.chemistry.*p.row.window;
  const Band band = d.a.worst.*p.row.band;
  const std::string window =
      std::string(d.chemistry.name) + "的" + PerCell(w.low) + "～" + PerCell(w.high) + " V";
  const double wantedCell = p.requested / cells, nominalCell = band.nominal / cells;
  const double centre = (w.low + w.high) / 2;
  const bool achieved = std::isfinite(nominalCell);
  // The achieved value is what the battery sees; the request only until the
  // resistors are chosen.
  const double judged = achieved ? nominalCell : wantedCell;
  const bool differs = achieved && PerCell(wantedCell) != PerCell(nominalCell);
  const std::string told = (achieved ? "实际" : "要求的") + label + "每节" +
                           PerCellBeside(judged, w) + " V" +
                           (differs ? "（要求每节" + PerCell(wantedCell) + " V）" : "");
  if (!InsideWindow(judged, w)) {
    const double outside = judged < w.low ? w.low - judged : judged - w.high;
    const bool far = outside > kCellErrorVolts + kCellSlack;
    const Level level = !rule.graded ? Level::Hint : far ? Level::Error : Level::Warning;
    const std::string advice = InsideWindow(wantedCell, w)
                                   ? "要求在窗口内：请改用更细的系列或放开RS3//RS4重选"
                                   : EnterableAdvice(d, name, w, centre) + "（窗口中央）";
    return {rule.id, level,
            told + "，超出" + window + (far ? "达" + PerCell(outside) + " V" : std::string()) +
                "：" + advice};
  }
  if (!achieved) return {rule.id, Level::Ok, told + "，在" + window + "以内（电阻尚未选定）"};
  const double lowCell = band.low / cells, highCell = band.high / cells;
  const std::string worst = "（最坏" + PerCell(lowCell) + "～" + PerCell(highCell) + " V）";
  if (rule.judgeBand && !(InsideWindow(lowCell, w) && InsideWindow(highCell, w))) {
    const double share = d.a.yield.*p.row.share;
    const std::string found = told + "，最坏情况" + PerCellBeside(lowCell, w) + "～" +
                              PerCellBeside(highCell, w) + " V超出" + window + "，约" +
                              BoardShare(share) + "%的板子落在窗口内";
    if (share >= kBandYieldHint) return {rule.id, Level::Hint, found};
    // The request that moves the band's middle onto the window's: the band
    // moves with the nominal, by ratio.
    const double target = centre * nominalCell / ((lowCell + highCell) / 2);
    const std::string trim =
        "基准±" + Share(d.j.tolerances.reference) + "%的部分只有微调（trim）能消除";
    // Advising the percentage already entered would send the user round in
    // a loop: what is left of the spread is the parts'.
    const std::optional<Enterable> best = NearestEnterable(d, w, target).best;
    if (best && static_cast<float>(best->volts) == static_cast<float>(p.requested)) {
      return {rule.id, Level::Warning,
              found + "：" + name + "百分比" + std::to_string(best->percent) +
                  "%已使最坏范围最居中：请改用更精密的电阻；其中" + trim};
    }
    return {rule.id, Level::Warning,
            found + "：" + EnterableAdvice(d, name, w, target) + "使最坏范围居中；其中" + trim};
  }
  return {rule.id, Level::Ok, told + worst + "，在" + window + "以内"};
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
    return {"tolerance", Level::Hint, "RS1～RS3尚未选定为正值，无法判断所需的电阻精度"};
  }
  const std::optional<double> grade = d.a.loosestTolerance;
  if (!grade) {
    return {"tolerance", Level::Warning,
            "即使±" + Share(kToleranceGrades.back()) + "%的电阻也不能使浮充电压的最坏偏差在±" +
                Share(allowance) + "%以内：请放宽Vf的允许偏差或加微调"};
  }
  if (*grade >= tolerance) {
    return {"tolerance", Level::Ok,
            "电阻±" + Share(tolerance) + "%足够：RS1～RS3用到±" + Share(*grade) +
                "%即可使浮充电压的最坏偏差在±" + Share(allowance) + "%以内（基准另计）"};
  }
  // The resistors that need the grade: each left at the report's tolerance,
  // the others at the grade, breaks the allowance. Named by how strongly Vf
  // follows them (d ln Vf / d ln R), the strongest first.
  const std::array<double, 10>& vfRow = d.a.sensitivity[kVf];
  std::vector<std::pair<double, Part>> needing;
  for (Part part : {kRS1, kRS2, kRS3}) {
    std::array<double, 3> t{*grade, *grade, *grade};
    t[part] = tolerance;
    if (VfSpread(d.s, t) > allowance) needing.push_back({std::fabs(vfRow[part]), part});
  }
  std::stable_sort(needing.begin(), needing.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<std::string> names;
  for (const auto& [moves, part] : needing) {
    names.push_back(std::string(kPartNames[part]) + "（灵敏度" + Fixed(vfRow[part], 2) + "）");
  }
  const std::string who = names.empty() ? "RS1～RS3合起来" : Join(names, "、");
  const double spread = VfSpread(d.s, {tolerance, tolerance, tolerance});
  return {"tolerance", Level::Warning,
          "电阻±" + Share(tolerance) + "%时浮充电压的最坏偏差为±" + Significant(spread * 100, 3) +
              "%，超出±" + Share(allowance) + "%：" + who + "须用±" + Share(*grade) +
              "%或更精密的电阻"};
}

// ---- the currents ---------------------------------------------------------

Finding CurrentOrder(const Design& d) {
  // Itc is in mA, the other two in A.
  const double itc = d.a.worst.itc.nominal, ioct = d.a.worst.ioct.nominal,
               ibulk = d.a.worst.ibulk.nominal;
  if (!std::isfinite(itc) || !std::isfinite(ioct) || !std::isfinite(ibulk)) {
    return {"current-order", Level::Hint,
            "RG1、RG2、ROVC2或RSET、RS、ROVC1尚未定为正值，无法判断实际电流顺序"};
  }
  const std::string currents =
      "Itc " + Fixed(itc, 1) + " mA、Ioct " + Amps(ioct) + " A、Ibulk " + Amps(ibulk) + " A";
  if (itc / 1000 < ioct && ioct < ibulk) {
    return {"current-order", Level::Ok,
            "实际电流顺序正确：Itc " + Fixed(itc, 1) + " mA < Ioct " + Amps(ioct) + " A < Ibulk " +
                Amps(ibulk) + " A"};
  }
  return {"current-order", Level::Warning,
          "实际电流顺序不对：" + currents +
              "，应为Itc < Ioct < Ibulk：请检查三个电流百分比并重选RG1、RG2、ROVC2"};
}

Finding BulkRate(const Design& d) {
  const double capacity = d.s.pVRALAH;  // Ah
  if (!(capacity > 0)) {
    return {"bulk-rate", Level::Hint,
            "电池容量为" + Whole(capacity) + " Ah，无法判断大电流倍率：请先选择电池容量"};
  }
  const Band& ibulk = d.a.worst.ibulk;
  if (!std::isfinite(ibulk.high)) {
    return {"bulk-rate", Level::Hint, "RG1、RG2或RS尚未定为正值，无法判断大电流倍率"};
  }
  const double rateMax = d.chemistry.bulkRateMax;
  const double limit = rateMax * capacity;
  const std::string found =
      "大电流最坏" + Amps(ibulk.high) + " A，为" + Fixed(ibulk.high / capacity, 3) + " C，";
  const std::string rule = std::string(d.chemistry.name) + "的" + Figure(rateMax) + " C";
  if (ibulk.high <= limit) return {"bulk-rate", Level::Ok, found + "不超过" + rule};
  // The worst case moves with the nominal by ratio: the nominal whose high
  // end meets the limit.
  const double nominal = limit * ibulk.nominal / ibulk.high;
  return {"bulk-rate", Level::Warning,
          found + "超过" + rule + "（" + Amps(limit) + " A）：请把大电流标称值降到" +
              Amps(nominal) + " A以下（调低Ibulk百分比或增大RG2）"};
}

// The largest RS, in two significant digits rounded down, that drops at most
// the suggested share of Vf and dissipates at most the limit at `amps`.
double AdvisedSense(double vf, double amps) {
  const double wanted = std::min(kSenseDropSuggested * vf / amps, kSensePowerMax / (amps * amps));
  const double unit = std::pow(10.0, std::floor(std::log10(wanted)) - 1);
  // The small excess keeps a quotient that lands a rounding below a whole
  // number (0.014 / 0.001) on it.
  return std::floor(wanted / unit * (1 + 1e-12)) * unit;
}

Finding Sense(const Design& d) {
  const double rs = d.s.pRS;  // Ohm
  const double vf = d.s.pVf;  // V, requested
  const Band& ibulk = d.a.worst.ibulk;
  if (!(rs > 0) || !(vf > 0) || !std::isfinite(ibulk.high)) {
    return {"sense", Level::Hint,
            "检流电阻RS为" + Significant(rs, 4) + " Ω、浮充电压为" + Volts(vf) +
                " V、大电流尚无选值，无法判断压降与功耗"};
  }
  const double amps = ibulk.high;
  const double drop = amps * rs;
  const double watts = amps * amps * rs;
  const double share = drop / vf;
  const std::string found = "检流电阻RS " + Significant(rs, 4) + " Ω：大电流最坏" + Amps(amps) +
                            " A时压降" + Fixed(drop, 3) + " V（Vf的" + Share(share) + "%）、功耗" +
                            Fixed(watts, 3) + " W";
  const std::string limits = Share(kSenseDropMax) + "%与" + Figure(kSensePowerMax) + " W";
  if (share <= kSenseDropMax && watts <= kSensePowerMax) {
    return {"sense", Level::Ok,
            found + "，不超过" + limits + "；请选额定功率不小于" +
                Fixed(kSenseRatingMargin * watts, 2) + " W的电阻"};
  }
  // Once RS is changed the calculation sets RG1 and RG2 for the requested
  // current again, which the picks meet within its allowance: the advice
  // holds at the worst case of the highest current they may give.
  const double spread = ibulk.nominal > 0 ? ibulk.high / ibulk.nominal : 1.0;
  const double base = d.s.pIbulk > 0 ? d.s.pIbulk : ibulk.nominal;
  const double advisedAmps = base * (1 + d.j.allowances.ibulk) * spread;
  const double advised = AdvisedSense(vf, advisedAmps);
  const bool fault = share > kSenseDropError || watts > kSensePowerError;
  return {"sense", fault ? Level::Error : Level::Warning,
          found + "，超过" + limits + "：请改用" + Significant(advised, 2) + " Ω（大电流最坏" +
              Amps(advisedAmps) + " A时压降" + Fixed(advisedAmps * advised, 3) + " V，为Vf的" +
              Share(advisedAmps * advised / vf) + "%，功耗" +
              Fixed(advisedAmps * advisedAmps * advised, 3) + " W）并重新计算RG1、RG2、ROVC2"};
}

// ---- the divider's parts -----------------------------------------------------

Finding PartStress(const Design& d) {
  const std::array<Analysis::Load, 4>& loads = d.a.dividerLoad;
  const std::array<double, 4> chosen{d.s.pFRS1, d.s.pFRS2, d.s.pFRS3, d.s.pFRS4};
  for (std::size_t i = 0; i < loads.size(); ++i) {
    if (!(chosen[i] > 0) || !std::isfinite(loads[i].watts) || !std::isfinite(loads[i].volts)) {
      return {"part-stress", Level::Hint, "RS1～RS4尚未选定为正值，无法判断分压电阻的功耗与电压"};
    }
  }
  const std::string margin = "（功耗按" + Figure(kPackagePowerMargin) + "倍余量）";
  const Package& largest = kPackages.back();
  const Package& common = kPackages[1];  // 0805: what a board takes without a second look
  Level level = Level::Ok;
  std::vector<std::string> parts, heavy;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const Analysis::Load& load = loads[i];
    const Package* package = SmallestPackage(load.watts, load.volts);
    const std::string name(kPartNames[i]);
    const std::string stress = name + " " + engine::format::Power(load.watts, 3) + "、" +
                               Significant(load.volts, 4) + " V";
    if (!package) {
      level = Level::Error;
      heavy.push_back(stress + "，没有封装承受得了（最大" + std::string(largest.name) + "额定" +
                      Figure(largest.watts) + " W、" + Figure(largest.volts) + " V）");
      continue;
    }
    parts.push_back(stress + "用" + std::string(package->name));
    if (package == &largest) {
      level = std::max(level, Level::Warning);
      heavy.push_back(stress + "须用" + std::string(package->name));
    } else if (package->watts > common.watts) {
      level = std::max(level, Level::Hint);
      heavy.push_back(stress + "须用" + std::string(package->name) + "（大于" +
                      std::string(common.name) + "）");
    }
  }
  if (level == Level::Ok) {
    return {"part-stress", Level::Ok, "分压电阻在最坏情况最高Voc下：" + Join(parts, "，") + margin};
  }
  return {"part-stress", level,
          "分压电阻在最坏情况最高Voc下：" + Join(heavy) + margin +
              "：请按比例增大RS1～RS4以减小分压电流"};
}

// ---- the divider's drain ----------------------------------------------------

Finding Divider(const Design& d) {
  const double total = static_cast<double>(d.s.pFRS1) + d.s.pFRS2 + d.s.pFRS3;  // kOhm
  const double capacity = d.s.pVRALAH;                                          // Ah
  const double voc = d.a.worst.voc.nominal;                                     // V
  if (!(total > 0) || !(capacity > 0) || !(voc > 0) || !std::isfinite(voc)) {
    return {"divider", Level::Hint,
            "分压电阻之和为" + Ohms(total) + "、电池容量为" + Whole(capacity) +
                " Ah，无法估算电池经分压器的放电"};
  }
  const double milliamps = voc / total;  // V / kOhm
  const double amps = milliamps / 1000;
  const double hoursPerDay = 24;
  const double days = kDrainShownShare * capacity / amps / hoursPerDay;
  const double perMonth = amps * hoursPerDay * kDaysPerMonth / capacity;
  const std::string found = "电池经RS1+RS2+RS3（" + Ohms(total) + "）在Voc " + Volts(voc) +
                            " V时放电" + Significant(milliamps, 3) + " mA，约" + Days(days) +
                            "天放掉" + Share(kDrainShownShare) + "%容量（每月" +
                            Significant(perMonth * 100, 2) + "%），";
  const std::string rule = "典型自放电每月" + Share(kSelfDischargePerMonth) + "%";
  if (perMonth <= kSelfDischargePerMonth) return {"divider", Level::Ok, found + "不超过" + rule};
  return {"divider", Level::Warning, found + "超过" + rule + "：请按比例增大RS1～RS4"};
}

// ---- temperature ---------------------------------------------------------

// The temperatures the float voltage is judged at besides 25 degC: a cold
// and a warm room, both in the temperature table.
constexpr std::array<double, 2> kJudgedCelsius{0, 40};

Finding Temperature(const Design& d) {
  if (d.cells <= 0) {
    return {"temperature", Level::Hint,
            "电池电压为" + Whole(d.s.pVRALV) + " V，无法按节判断浮充电压的温度系数"};
  }
  const double coefficient = CellCoefficient(d.s, d.j);
  if (!std::isfinite(coefficient)) {
    return {"temperature", Level::Hint, "RS1～RS3尚未选定为正值，无法判断浮充电压随温度的变化"};
  }
  const double recommended = d.chemistry.cellCoefficient;
  const double off = std::fabs(coefficient - recommended);
  const std::string chem = d.chemistry.name;
  const double cells = static_cast<double>(d.cells);
  std::string found = "浮充电压温度系数每节" + Millivolts(coefficient) + " mV/°C（基准" +
                      Millivolts(d.j.referenceSlope) + " mV/°C），" + chem + "推荐" +
                      Millivolts(recommended) + " mV/°C";
  bool broken = !(off <= kCoefficientSlack);
  found += broken ? "，相差" + Millivolts(off) + " mV/°C，超过" + Millivolts(kCoefficientSlack) +
                        " mV/°C"
                  : "，相差不超过" + Millivolts(kCoefficientSlack) + " mV/°C";
  // The window the battery asks for at each temperature: the 25 degC one
  // moved by the chemistry's own coefficient.
  const std::vector<TemperaturePoint> points = OverTemperature(d.s, d.j);
  std::vector<std::string> at;
  for (double celsius : kJudgedCelsius) {
    const auto point = std::find_if(points.begin(), points.end(), [&](const TemperaturePoint& t) {
      return t.celsius == celsius;
    });
    if (point == points.end()) continue;
    const double shift = recommended * (celsius - kBasisCelsius);
    const Window w{d.chemistry.floatCell.low + shift, d.chemistry.floatCell.high + shift};
    const double perCell = point->vf / cells;
    const bool inside = InsideWindow(perCell, w);
    broken = broken || !inside;
    at.push_back(Whole(celsius) + " °C时每节" + PerCellBeside(perCell, w) + " V" +
                 (inside ? "在" : "超出") + PerCell(w.low) + "～" + PerCell(w.high) + " V" +
                 (inside ? "内" : ""));
  }
  found += "；" + Join(at, "，") + "（窗口按推荐系数移动）";
  if (!broken) return {"temperature", Level::Ok, found};
  return {"temperature", Level::Hint, found + "：需另加温度补偿（调整基准的热敏网络）"};
}

}  // namespace

std::vector<Finding> Check(const engine::DesignState& s, const Judgement& j, Series series) {
  return Check(s, j, Analyse(s, j, series));
}

std::vector<Finding> Check(const engine::DesignState& s, const Judgement& j, const Analysis& a) {
  const Design d{s, j, DataOf(j.chemistry), a, detail::CellsOf(s.pVRALV)};
  // clang-format off
  const CellRule floatRule{"float-per-cell", "浮充电压", kVf, true, true};
  const CellRule overchargeRule{"overcharge-per-cell", "过充电压", kVoc, true, true};
  const CellRule enableRule{"charge-enable-per-cell", "充电使能电压", kVch, false, false};
  // clang-format on
  return {
      Request(d),
      AchievedOrder(d),
      Resistors(d),
      Cells(d),
      Accuracy(d),
      SeriesRange(d),
      PerCellFinding(d, floatRule),
      PerCellFinding(d, overchargeRule),
      PerCellFinding(d, enableRule),
      Tolerance(d),
      CurrentOrder(d),
      BulkRate(d),
      Sense(d),
      PartStress(d),
      Divider(d),
      Temperature(d),
  };
}

}  // namespace advisor
