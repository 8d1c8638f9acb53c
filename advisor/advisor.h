#pragma once

// The advisor: which standard values come closest to the requested
// set-points, how far the chosen values can drift with their tolerances, how
// many boards land where, how each resistor and the temperature move the
// set-points, and what a finished design should be told. Plain C++, no
// toolkit; it reads the record and never writes it.
//
// Resistors in kOhm (RS in Ohm), voltages in V, Itc in mA, Ioct and Ibulk in A,
// as in the record. "Achieved" values are worked out in double from the exact
// values, each relation evaluated left to right as written:
//   RP = RS3*RS4/(RS3+RS4), RH = RS1+RS2,
//   Voc = 2.3*(RH+RP)/RP, Vch = 2.3*(RH+RP)/(RS2+RP), Vf = 2.3*(RS1+RS2+RS3)/RS3,
//   Itc = 0.115/RSET*RG1/5/RS*1000, Ibulk = RG1/RG2/RS/1.852,
//   Ioct = ROVC1/1.852/RS/ROVC2.
// "Requested" values are the record's pVch, pVoc, pVf, pItc, pIbulk, pIoct
// widened to double; a relative error is |achieved/requested - 1|.
// Cells = round(battery volts / 2).
//
// Every function that judges a design reads the seven chosen values (pFRS1 ...
// pFROVC2 with pRSET, pRS, pROVC1) and works out their achieved set-points
// itself; none relies on the record's stored pFVch ... fields, which may
// belong to an earlier back-calculation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "advisor/limits.h"
#include "engine/design_state.h"

namespace advisor {

enum class Series { Table, E12, E24, E48, E96, E192 };
// Every series, in the order the names and the lists offer them.
inline constexpr std::array kAllSeries{Series::Table, Series::E12, Series::E24,
                                       Series::E48,   Series::E96, Series::E192};
// Table: the 58 values of the standard-value lists, in their order.
// E12 ... E192: the IEC 60063 values m x 10^d kOhm for d = -1 ... 3 (0.1 kOhm
// up to the series' last value below 10 MOhm), ascending; each the double
// nearest its decimal value.
std::vector<double> SeriesValues(Series);

// How far each achieved set-point may miss its request, +/- fraction. The
// float voltage is the one a lead-acid battery lives at, so it is held
// tightest; the charge-enable threshold Vch only decides when bulk charging
// starts, so it may stray furthest.
struct Allowances {
  double vch = 0.02, voc = 0.01, vf = 0.005, itc = 0.05, ibulk = 0.02, ioct = 0.05;
};

struct DividerChoice {
  double rs1, rs2, rs3, rs4;  // members of the series
  double vch, voc, vf;        // achieved
  double error;               // the largest of the three relative errors
  // The largest of the three relative errors each divided by its allowance.
  double score;
};
enum class Chemistry;  // below
// The `count` (at most 10000) best distinct choices, best first: smallest
// score; then the smallest sum of the three error/allowance ratios (score and
// sum each compared as std::round(x * 1e9) / 1e9, so choices that differ only
// by rounding, such as the same ratios a decade apart, tie); then RS3//RS4
// nearest pRP by |ln(RP/pRP)| (skipped when pRP <= 0); then (RS1, RS2, RS3,
// RS4) lexicographically, smaller first. Equal to an exhaustive search under
// that order. Only choices with RS3//RS4 within pRP*(1 +/- rpSpread) count
// (both ends included); an infinite rpSpread or pRP <= 0 frees it. Empty when
// pVch, pVoc or pVf <= 0, or when count is 0.
std::vector<DividerChoice> BestDividers(const engine::DesignState&, Series, std::size_t count,
                                        double rpSpread = kRpSpread, const Allowances& = {},
                                        std::optional<Chemistry> chemistry = std::nullopt);

struct GainChoice {
  double rg1, rg2;
  double itc, ibulk;  // achieved
  double error;       // max of Itc's and Ibulk's relative errors
  double score;       // max of each relative error divided by its allowance
};
// By score; then the sum of the two ratios (both rounded as for the divider);
// then (RG1, RG2). RSET and RS are the record's pRSET and pRS. Empty unless
// pRSET, pRS, pItc and pIbulk are positive.
std::vector<GainChoice> BestGains(const engine::DesignState&, Series, std::size_t count,
                                  const Allowances& = {});

struct OverchargeChoice {
  double rovc1, rovc2;
  double ioct;   // achieved
  double error;  // relative
};
// ROVC1 is pROVC1; by error, then ROVC2, smaller first. Empty unless pROVC1,
// pRS and pIoct are positive.
std::vector<OverchargeChoice> BestOvercharge(const engine::DesignState&, Series, std::size_t count);
// ROVC1 and ROVC2 both from the series; by error, then ROVC1 nearest pROVC1 by
// ratio, then (ROVC1, ROVC2). Empty unless pRS and pIoct are positive.
std::vector<OverchargeChoice> BestOverchargePair(const engine::DesignState&, Series,
                                                 std::size_t count);

enum class Chemistry { Agm, Gel, Flooded };
// Every chemistry, in the order the names and the lists offer them.
inline constexpr std::array kAllChemistries{Chemistry::Agm, Chemistry::Gel, Chemistry::Flooded};
struct Window {
  double low, high;  // V per 2 V cell at 25 °C
};
struct ChemistryData {
  const char* name;  // "阀控式(AGM)", "胶体", "富液式"
  Window floatCell, overchargeCell, chargeEnableCell;
  double bulkRateMax;      // largest bulk current, in C
  double cellCoefficient;  // recommended, V/°C per cell (negative)
};
// Agm: float 2.25–2.30, over-charge 2.385–2.485 (25 °C), 0.25 C.
const ChemistryData& DataOf(Chemistry);

struct Tolerances {
  double resistor = 0.01;    // every resistor but RS, +/- fraction
  double sense = 0.01;       // RS
  double reference = 0.015;  // the 2.3 V reference; 0.115 and 1.852 are taken as exact
};
struct Band {
  double low, nominal, high;
};
struct WorstCase {
  Band vch, voc, vf, itc, ioct, ibulk;
};
// Over the chosen values pFRS1 ... pFROVC2 with pRSET, pRS, pROVC1 (never over
// the record's stored pF set-points): the nominal achieved value and its
// extremes over every corner of the tolerances of the inputs it depends on.
WorstCase Worst(const engine::DesignState&, const Tolerances&);

// Everything a judgement of a design assumes, in one place.
struct Judgement {
  Chemistry chemistry = Chemistry::Agm;
  Tolerances tolerances;
  Allowances allowances;
  double referenceSlope = -0.0039;  // V/°C of the 2.3 V reference (its thermistor network)
};

// The loosest grade of {0.05, 0.02, 0.01, 0.005, 0.0025, 0.001, 0.0005} at
// which the divider resistors alone (the reference taken as exact) keep the
// worst-case Vf within +/- allowances.vf of its nominal; nullopt when not even
// 0.0005 does.
std::optional<double> LoosestTolerance(const engine::DesignState&, const Judgement&);

struct Yield {
  double vch, voc, vf, itc, ioct, ibulk;  // shares 0 ... 1
};
enum class Spread { Normal, Uniform };  // Normal: 3 sigma = the tolerance
// Seeded Monte-Carlo over the chosen values: the share of boards whose Vch,
// Voc and Vf fall inside the chemistry's per-cell windows, and whose currents
// fall within their allowances of the request.
Yield EstimateYield(const engine::DesignState&, const Judgement&, std::size_t draws = kYieldDraws,
                    std::uint64_t seed = 1, Spread = Spread::Normal);

// d ln(set-point) / d ln(R) at the chosen values, analytic. Rows Vch, Voc, Vf,
// Itc, Ioct, Ibulk; columns RS1, RS2, RS3, RS4, RG1, RG2, ROVC1, ROVC2, RSET, RS.
using SensitivityTable = std::array<std::array<double, 10>, 6>;
SensitivityTable Sensitivity(const engine::DesignState&);

// Everything about one design that costs more than a glance to work out, made
// once and read by the findings, the report and the dialogs alike, so that
// none of them draws the yield or searches the over-charge pair again.
struct Analysis {
  Series series = Series::Table;  // the series the picks came from
  // Whether RS3//RS4 was free in the search the picks came from: then no
  // remedy asks to free it, and a voltage stuck at the series' end is moved
  // by its request. Analyse cannot know; the one who searched sets it.
  bool rpFree = false;
  WorstCase worst{};
  Yield yield{};  // EstimateYield with its default draws and seed
  std::optional<double> loosestTolerance;
  std::optional<OverchargeChoice> overchargePair;  // BestOverchargePair's first
  SensitivityTable sensitivity{};
  // RS1 ... RS4 at the worst-case high Voc, RS4 across RS3: the voltage across
  // each and its dissipation. NaN where a part is not positive.
  struct Load {
    double watts, volts;
  };
  std::array<Load, 4> dividerLoad{};
};
Analysis Analyse(const engine::DesignState&, const Judgement&, Series series);

enum class Level { Ok, Hint, Warning, Error };
struct Finding {
  std::string id;
  Level level;
  std::string text;  // Simplified Chinese, one line: what was found and what to do
};
// Always these ids, in this order: request, achieved-order, resistors, cells,
// accuracy, series-range, float-per-cell, overcharge-per-cell,
// charge-enable-per-cell, tolerance, current-order, bulk-rate, sense,
// part-stress, divider, temperature.
std::vector<Finding> Check(const engine::DesignState&, const Judgement&, const Analysis&);
// The same with the design analysed here, its picks taken as from `series`.
std::vector<Finding> Check(const engine::DesignState&, const Judgement&,
                           Series series = Series::Table);

struct TemperaturePoint {
  double celsius, vch, voc, vf;
};
// Reference 2.3 + referenceSlope*(T - 25); the voltages scale with it; the
// currents are taken as independent of temperature. At 0, 10, 25, 40, 50 °C.
std::vector<TemperaturePoint> OverTemperature(const engine::DesignState&, const Judgement&);
// dVf/dT per cell, V/°C.
double CellCoefficient(const engine::DesignState&, const Judgement&);

}  // namespace advisor
