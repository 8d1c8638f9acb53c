// The findings on a back-calculated design.
//
// Thresholds and where they come from:
// - Float 2.25-2.30 V per cell and cyclic (over-)charge 2.40-2.50 V per cell
//   at 25 degC: the constant-voltage ranges that makers of sealed lead-acid
//   (VRLA) batteries state in their data sheets and charging instructions
//   (13.5-13.8 V and 14.4-15.0 V for a 12 V block; Remco's instructions, for
//   one, give 2.25-2.30 V per cell float and 2.40-2.45 V per cell cycle use).
// - Bulk current at most 0.3 C: the "maximum initial charging current 0.3 CA"
//   of the same sheets (C = the capacity in Ah, so 0.3 C is in A).
// - Float accuracy +/-2 % of the requested Vf over the tolerances: the team's
//   requirement; 2 % of a float voltage is about 45 mV per cell, nearly the
//   whole 50 mV float window above.
// - Cells: one per 2 V of nominal battery voltage.
// The limits are inclusive. The achieved values are singles in the record, so
// the per-cell limits allow 1 uV per cell for their storage rounding.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/relations.h"

namespace advisor {
namespace {

constexpr double kFloatLow = 2.25, kFloatHigh = 2.30;            // V per cell
constexpr double kOverchargeLow = 2.40, kOverchargeHigh = 2.50;  // V per cell
constexpr double kCellVolts = 2.0;                               // V nominal per cell
constexpr double kCellSlack = 1e-6;                              // V per cell
constexpr double kMaxBulkRate = 0.3;                             // C
constexpr double kFloatAccuracy = 0.02;                          // fraction of requested Vf
constexpr double kRatingMargin = 2.0;  // a sense resistor rated for twice its dissipation
// Resistor tolerances the advice may suggest, loosest first (the report's list).
constexpr std::array<double, 5> kSuggestedTolerances{0.05, 0.02, 0.01, 0.005, 0.001};

enum class Msg : std::size_t {
  OrderOk,
  OrderBroken,
  CurrentOrderOk,
  CurrentOrderBroken,
  BulkRateOk,
  BulkRateHigh,
  BulkRateNoCapacity,
  FloatCellOk,
  FloatCellOutside,
  FloatCellNoVolts,
  OverchargeCellOk,
  OverchargeCellOutside,
  OverchargeCellNoVolts,
  FloatAccuracyOk,
  FloatAccuracyTighter,
  FloatAccuracyBeyond,
  FloatAccuracyNoRequest,
  Sense,
  Divider,
  DividerNoVolts,
  DividerUndefined,
};

struct TextRow {
  Msg msg;
  std::string_view text;  // each {} takes the next argument
};

// Every text the checks show. One line each, Simplified Chinese.
// clang-format off
constexpr std::array kTexts{
    TextRow{Msg::OrderOk,                "电压顺序正确：Vch {} V < Vf {} V < Voc {} V"},
    TextRow{Msg::OrderBroken,            "电压顺序不对：Vch {} V、Vf {} V、Voc {} V，应为Vch < Vf < Voc：请检查三个电压百分比，重新计算并重选RS1～RS4"},
    TextRow{Msg::CurrentOrderOk,         "电流顺序正确：Itc {} mA < Ioct {} A < Ibulk {} A"},
    TextRow{Msg::CurrentOrderBroken,     "电流顺序不对：Itc {} mA、Ioct {} A、Ibulk {} A，应为Itc < Ioct < Ibulk：请检查三个电流百分比，重新计算并重选RG1、RG2、ROVC2"},
    TextRow{Msg::BulkRateOk,             "大电流 {} A 为 {} C，不超过0.3 C"},
    TextRow{Msg::BulkRateHigh,           "大电流 {} A 为 {} C，超过0.3 C：请把大电流降到 {} A 以下（增大RG2或调低Ibulk百分比）"},
    TextRow{Msg::BulkRateNoCapacity,     "电池容量为 {} Ah，无法判断大电流倍率：请先输入电池容量"},
    TextRow{Msg::FloatCellOk,            "浮充电压每节 {} V（{} 节），在2.25～2.30 V以内"},
    TextRow{Msg::FloatCellOutside,       "浮充电压每节 {} V（{} 节），超出2.25～2.30 V：请把Vf调到 {}～{} V"},
    TextRow{Msg::FloatCellNoVolts,       "电池电压为 {} V，无法按节判断浮充电压：请先输入电池电压"},
    TextRow{Msg::OverchargeCellOk,       "过充电压每节 {} V（{} 节），在2.40～2.50 V以内"},
    TextRow{Msg::OverchargeCellOutside,  "过充电压每节 {} V（{} 节），超出2.40～2.50 V：请把Voc调到 {}～{} V"},
    TextRow{Msg::OverchargeCellNoVolts,  "电池电压为 {} V，无法按节判断过充电压：请先输入电池电压"},
    TextRow{Msg::FloatAccuracyOk,        "浮充电压最坏偏差 {}%…{}%（电阻±{}%、基准±{}%），在±2%以内"},
    TextRow{Msg::FloatAccuracyTighter,   "浮充电压最坏偏差 {}%…{}%（电阻±{}%、基准±{}%），超出±2%：请选用±{}%或更精密的电阻"},
    TextRow{Msg::FloatAccuracyBeyond,    "浮充电压最坏偏差 {}%…{}%（电阻±{}%、基准±{}%），超出±2%，电阻用到±0.1%也不够：请重选RS1～RS3使标称值更接近要求（现偏 {}%）"},
    TextRow{Msg::FloatAccuracyNoRequest, "浮充电压要求值为 {} V，无法判断浮充精度：请先输入电池电压和浮充电压百分比"},
    TextRow{Msg::Sense,                  "检流电阻RS {} Ω：大电流 {} A 时压降 {} V、功耗 {} W，请选额定功率不小于 {} W 的电阻（两倍余量）"},
    TextRow{Msg::Divider,                "分压器浮充电流 {} mA（2.3 V/RS3），电池经分压器放电 {} mA（{} V/(RH+RP)）：嫌放电大可按比例增大RS1～RS4"},
    TextRow{Msg::DividerNoVolts,         "分压器浮充电流 {} mA（2.3 V/RS3）；电池电压为 {} V，无法估算电池经分压器的放电电流：请先输入电池电压"},
    TextRow{Msg::DividerUndefined,       "RS3或分压电阻之和不为正，无法计算分压器电流：请先选定RS1～RS4"},
};
// clang-format on

constexpr bool RowsInEnumOrder() {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (static_cast<std::size_t>(kTexts[i].msg) != i) return false;
  }
  return true;
}
static_assert(RowsInEnumOrder(), "kTexts must list the messages in the order of Msg");
static_assert(kTexts.size() == static_cast<std::size_t>(Msg::DividerUndefined) + 1);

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

// Numbers are written without the locale; a negative one with the minus
// sign U+2212, and a value that rounds to zero with no sign at all.
std::string Chars(const char* first, const char* last) {
  std::string s(first, last);
  if (s.empty() || s[0] != '-') return s;
  if (s.find_first_of("123456789") == std::string::npos && s.find("inf") == std::string::npos) {
    return s.substr(1);
  }
  return "\u2212" + s.substr(1);
}

// Fixed decimals ("%.2f").
std::string Fixed(double v, int decimals) {
  std::array<char, 64> buf{};
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc{}) return "?";
  return Chars(buf.data(), r.ptr);
}

// Fixed decimals with a sign on both sides of zero ("+3.2", "−0.8").
std::string Signed(double v, int decimals) {
  std::string s = Fixed(v, decimals);
  if (s.find_first_of("123456789") != std::string::npos && s.rfind("\u2212", 0) != 0) {
    s.insert(s.begin(), '+');
  }
  return s;
}

// Up to three significant digits, trailing zeros dropped ("1", "1.5", "0.1").
std::string Short(double v) {
  std::array<char, 64> buf{};
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, 3);
  if (r.ec != std::errc{}) return "?";
  return Chars(buf.data(), r.ptr);
}

std::string Whole(int v) {
  std::array<char, 16> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return Chars(buf.data(), r.ptr);
}

Finding Order(const engine::DesignState& s) {
  const double vch = s.pFVch, vf = s.pFVf, voc = s.pFVoc;
  const bool ok = vch < vf && vf < voc;
  return {"order", ok ? Level::Ok : Level::Warning,
          Text(ok ? Msg::OrderOk : Msg::OrderBroken, {Fixed(vch, 2), Fixed(vf, 2), Fixed(voc, 2)})};
}

Finding CurrentOrder(const engine::DesignState& s) {
  // Itc is in mA, the other two in A.
  const double itc = s.pFItc, ioct = s.pFIoct, ibulk = s.pFIbulk;
  const bool ok = itc / 1000 < ioct && ioct < ibulk;
  return {"current-order", ok ? Level::Ok : Level::Warning,
          Text(ok ? Msg::CurrentOrderOk : Msg::CurrentOrderBroken,
               {Fixed(itc, 1), Fixed(ioct, 3), Fixed(ibulk, 3)})};
}

Finding BulkRate(const engine::DesignState& s) {
  const double capacity = s.pVRALAH;  // Ah
  if (!(capacity > 0)) {
    return {"bulk-rate", Level::Hint, Text(Msg::BulkRateNoCapacity, {Whole(s.pVRALAH)})};
  }
  const double ibulk = s.pFIbulk;
  const double limit = kMaxBulkRate * capacity;
  if (ibulk <= limit) {
    return {"bulk-rate", Level::Ok,
            Text(Msg::BulkRateOk, {Fixed(ibulk, 3), Fixed(ibulk / capacity, 2)})};
  }
  return {"bulk-rate", Level::Hint,
          Text(Msg::BulkRateHigh, {Fixed(ibulk, 3), Fixed(ibulk / capacity, 2), Fixed(limit, 2)})};
}

struct CellRule {
  const char* id;
  double low, high;  // V per cell
  Msg ok, outside, noVolts;
};

Finding PerCell(const engine::DesignState& s, const CellRule& rule, double achieved) {
  const double volts = s.pVRALV;
  if (!(volts > 0)) return {rule.id, Level::Hint, Text(rule.noVolts, {Whole(s.pVRALV)})};
  const double cells = volts / kCellVolts;
  const double perCell = achieved / cells;
  if (perCell >= rule.low - kCellSlack && perCell <= rule.high + kCellSlack) {
    return {rule.id, Level::Ok, Text(rule.ok, {Fixed(perCell, 3), Short(cells)})};
  }
  return {rule.id, Level::Hint,
          Text(rule.outside, {Fixed(perCell, 3), Short(cells), Fixed(rule.low * cells, 2),
                              Fixed(rule.high * cells, 2)})};
}

bool WithinAccuracy(const Band& vf, double requested) {
  return vf.low / requested - 1 >= -kFloatAccuracy && vf.high / requested - 1 <= kFloatAccuracy;
}

Finding FloatAccuracy(const engine::DesignState& s, const Tolerances& tol) {
  const double requested = s.pVf;
  if (!(requested > 0)) {
    return {"float-accuracy", Level::Hint,
            Text(Msg::FloatAccuracyNoRequest, {Fixed(requested, 2)})};
  }
  const Band vf = Worst(s, tol).vf;
  const std::string low = Signed((vf.low / requested - 1) * 100, 1);
  const std::string high = Signed((vf.high / requested - 1) * 100, 1);
  const std::string resistor = Short(tol.resistor * 100);
  const std::string reference = Short(tol.reference * 100);
  if (WithinAccuracy(vf, requested)) {
    return {"float-accuracy", Level::Ok,
            Text(Msg::FloatAccuracyOk, {low, high, resistor, reference})};
  }
  // The loosest listed resistor tolerance, tighter than the present one, that would do.
  for (const double t : kSuggestedTolerances) {
    if (!(t < tol.resistor)) continue;
    Tolerances tighter = tol;
    tighter.resistor = t;
    if (WithinAccuracy(Worst(s, tighter).vf, requested)) {
      return {"float-accuracy", Level::Warning,
              Text(Msg::FloatAccuracyTighter, {low, high, resistor, reference, Short(t * 100)})};
    }
  }
  return {"float-accuracy", Level::Warning,
          Text(Msg::FloatAccuracyBeyond,
               {low, high, resistor, reference, Signed((vf.nominal / requested - 1) * 100, 1)})};
}

Finding Sense(const engine::DesignState& s) {
  const double ibulk = s.pFIbulk;  // A
  const double rs = s.pRS;         // Ohm
  const double volts = ibulk * rs;
  const double watts = ibulk * ibulk * rs;
  return {"sense", Level::Ok,
          Text(Msg::Sense, {Short(rs), Fixed(ibulk, 3), Fixed(volts, 3), Fixed(watts, 3),
                            Fixed(kRatingMargin * watts, 2)})};
}

Finding Divider(const engine::DesignState& s) {
  const double rs3 = s.pFRS3;
  const double total =
      static_cast<double>(s.pFRS1) + s.pFRS2 + detail::ParallelOf(s.pFRS3, s.pFRS4);
  if (!(rs3 > 0) || !(total > 0) || !std::isfinite(total)) {
    return {"divider", Level::Ok, Text(Msg::DividerUndefined, {})};
  }
  const std::string floatCurrent = Fixed(detail::kReference / rs3, 3);  // V / kOhm = mA
  const double volts = s.pVRALV;
  if (!(volts > 0)) {
    return {"divider", Level::Ok, Text(Msg::DividerNoVolts, {floatCurrent, Whole(s.pVRALV)})};
  }
  return {"divider", Level::Ok,
          Text(Msg::Divider, {floatCurrent, Fixed(volts / total, 3), Whole(s.pVRALV)})};
}

}  // namespace

std::vector<Finding> Check(const engine::DesignState& s, const Tolerances& tol) {
  return {
      Order(s),
      CurrentOrder(s),
      BulkRate(s),
      PerCell(s,
              {"float-per-cell", kFloatLow, kFloatHigh, Msg::FloatCellOk, Msg::FloatCellOutside,
               Msg::FloatCellNoVolts},
              s.pFVf),
      PerCell(s,
              {"overcharge-per-cell", kOverchargeLow, kOverchargeHigh, Msg::OverchargeCellOk,
               Msg::OverchargeCellOutside, Msg::OverchargeCellNoVolts},
              s.pFVoc),
      FloatAccuracy(s, tol),
      Sense(s),
      Divider(s),
  };
}

}  // namespace advisor
