#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/advisor.h"
#include "engine/engine.h"

namespace advisor {
namespace {

constexpr double kFree = std::numeric_limits<double>::infinity();

// What a user gives: the battery, the six percentages and the four resistors.
struct Given {
  double volts, ah;
  double perVch, perVoc, perVf, perItc, perIoct, perIbulk;
  double rp, rset, rs, rovc1;
};

// A sound 12 V, 12 Ah design: float 2.28 V, over-charge 2.44 V and charge
// enable 1.70 V per cell, bulk 0.2 C, RS dropping about 1.8 % of Vf.
constexpr Given k12V{12, 12, 85, 122, 114, 0.4, 2, 20, 10, 11.5, 0.1, 10};

// The record as the window leaves it after "计算": the entry operations, then
// the calculation.
engine::DesignState Calculated(const Given& g) {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, g.volts);
  engine::SetBatteryCapacity(s, g.ah);
  engine::SetSetpointPercent(s, engine::Setpoint::Vch, g.perVch);
  engine::SetSetpointPercent(s, engine::Setpoint::Voc, g.perVoc);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, g.perVf);
  engine::SetSetpointPercent(s, engine::Setpoint::Itc, g.perItc);
  engine::SetSetpointPercent(s, engine::Setpoint::Ioct, g.perIoct);
  engine::SetSetpointPercent(s, engine::Setpoint::Ibulk, g.perIbulk);
  s.pRP = static_cast<float>(g.rp);
  s.pRSET = static_cast<float>(g.rset);
  s.pRS = static_cast<float>(g.rs);
  s.pROVC1 = static_cast<float>(g.rovc1);
  engine::Calculate(s);
  return s;
}

// Then the best of each search put into the seven picks, and "反推".
engine::DesignState Picked(engine::DesignState s, Series series, double spread) {
  const auto dividers = BestDividers(s, series, 1, spread);
  const auto gains = BestGains(s, series, 1);
  const auto overcharge = BestOvercharge(s, series, 1);
  if (!dividers.empty()) {
    s.pFRS1 = static_cast<float>(dividers[0].rs1);
    s.pFRS2 = static_cast<float>(dividers[0].rs2);
    s.pFRS3 = static_cast<float>(dividers[0].rs3);
    s.pFRS4 = static_cast<float>(dividers[0].rs4);
  }
  if (!gains.empty()) {
    s.pFRG1 = static_cast<float>(gains[0].rg1);
    s.pFRG2 = static_cast<float>(gains[0].rg2);
  }
  if (!overcharge.empty()) s.pFROVC2 = static_cast<float>(overcharge[0].rovc2);
  engine::Reverse(s);
  return s;
}

engine::DesignState Design(const Given& g, Series series = Series::E96, double spread = kFree) {
  return Picked(Calculated(g), series, spread);
}

// Sound designs use 0.1 % resistors, as such a divider needs, and a
// reference trimmed to +/-0.5 %: with the default +/-1.5 % alone the float
// band spans 0.07 V per cell, wider than the 50 mV AGM window, and no design
// keeps 99 % of its boards inside.
Judgement Precise() {
  Judgement j;
  j.tolerances.resistor = 0.001;
  j.tolerances.reference = 0.005;
  return j;
}

const Finding& Find(const std::vector<Finding>& findings, std::string_view id) {
  for (const Finding& f : findings) {
    if (f.id == id) return f;
  }
  static const Finding none{"", Level::Ok, ""};
  ADD_FAILURE() << "no finding " << id;
  return none;
}

const char* LevelName(Level level) {
  switch (level) {
    case Level::Ok:
      return "Ok";
    case Level::Hint:
      return "Hint";
    case Level::Warning:
      return "Warning";
    case Level::Error:
      return "Error";
  }
  return "?";
}

std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) {
    out += "\n  " + f.id + " [" + LevelName(f.level) + "] " + f.text;
  }
  return out;
}

TEST(Check, AlwaysGivesEveryIdInOrderOnOneLineEach) {
  const std::vector<std::string> want{"request",
                                      "achieved-order",
                                      "resistors",
                                      "cells",
                                      "accuracy",
                                      "series-range",
                                      "float-per-cell",
                                      "overcharge-per-cell",
                                      "charge-enable-per-cell",
                                      "tolerance",
                                      "current-order",
                                      "bulk-rate",
                                      "sense",
                                      "part-stress",
                                      "divider",
                                      "temperature"};
  for (const engine::DesignState& s :
       {Design(k12V), engine::DesignState{},
        Calculated({2, 12, 85, 125, 117, 0.4, 2, 20, 10, 11.5, 0.1, 10})}) {
    const std::vector<Finding> findings = Check(s, Judgement{});
    std::vector<std::string> ids;
    for (const Finding& f : findings) {
      ids.push_back(f.id);
      EXPECT_FALSE(f.text.empty()) << f.id;
      EXPECT_EQ(f.text.find('\n'), std::string::npos) << f.text;
      EXPECT_EQ(f.text.find("{}"), std::string::npos) << f.text;
      EXPECT_EQ(f.text.find("-0.00"), std::string::npos) << f.text;
      EXPECT_EQ(f.text.find("nan"), std::string::npos) << f.text;
      EXPECT_EQ(f.text.find("inf"), std::string::npos) << f.text;
    }
    EXPECT_EQ(ids, want);
  }
}

// clang-format off
constexpr Given k24V{24, 24, 85, 122, 114, 0.4, 2, 20, 10, 11.5, 0.05, 10};
constexpr Given k48V{48, 48, 85, 122, 114, 0.4, 2, 20, 22, 11.5, 0.01, 10};
// clang-format on

struct SoundCase {
  const char* name;
  Given given;
};

class SoundDesigns : public testing::TestWithParam<SoundCase> {};

// Sound designs with E96 picks and 0.1 % resistors: nothing to warn about.
TEST_P(SoundDesigns, GiveNoErrorAndNoWarning) {
  const std::vector<Finding> findings = Check(Design(GetParam().given), Precise());
  for (const Finding& f : findings) {
    EXPECT_LT(f.level, Level::Warning) << Describe(findings);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Batteries, SoundDesigns,
    testing::Values(SoundCase{"TwelveVolts",     k12V},
                    SoundCase{"TwentyFourVolts", k24V},
                    SoundCase{"FortyEightVolts", k48V}),
    [](const testing::TestParamInfo<SoundCase>& row) { return std::string(row.param.name); });
// clang-format on

// Designs that mislead a user unless told, each with the finding that must
// say so and words of its cause.
struct MisleadingCase {
  const char* name;
  std::function<engine::DesignState()> design;
  Judgement judgement;
  const char* id;
  Level level;
  std::vector<const char*> words;
};

class Misleading : public testing::TestWithParam<MisleadingCase> {};

TEST_P(Misleading, IsToldWithItsCause) {
  const MisleadingCase& c = GetParam();
  const std::vector<Finding> findings = Check(c.design(), c.judgement);
  const Finding& f = Find(findings, c.id);
  EXPECT_EQ(f.level, c.level) << Describe(findings);
  for (const char* word : c.words) {
    EXPECT_NE(f.text.find(word), std::string::npos) << word << " in " << f.text;
  }
}

// A voltage stuck at the table's end however RS3//RS4 is chosen (one cell's
// Vch below the reference needs a negative RS1): after a search that had
// RS3//RS4 free already, the remedy moves the request instead of asking to
// free it.
TEST(SeriesRange, AFreeSearchIsNotToldToFreeRp) {
  const Given g{2, 12, 85, 125, 117, 0.4, 2, 20, 10, 11.5, 0.1, 10};
  for (const bool free : {false, true}) {
    const engine::DesignState s = Design(g, Series::Table, free ? kFree : 0.25);
    Analysis a = Analyse(s, Judgement{}, Series::Table);
    a.rpFree = free;
    const std::vector<Finding> findings = Check(s, Judgement{}, a);
    const std::string& text = Find(findings, "series-range").text;
    EXPECT_EQ(text.find("--free-rp") == std::string::npos, free) << text;
    EXPECT_EQ(text.find("Vch请调整Vch百分比使") != std::string::npos, free) << text;
  }
}

engine::DesignState WithRs(Given g, double rs, Series series) {
  g.rs = rs;
  return Design(g, series, 0.25);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Why, Misleading,
    testing::Values(
        MisleadingCase{"SingleCellRequestBelowReference", [] { return Design({2, 12, 85, 125, 117, 0.4, 2, 20, 10, 11.5, 0.1, 10}); }, Judgement{}, "request", Level::Error, {"Vch 1.70 V不高于基准", "2.3 V基准"}},
        MisleadingCase{"SingleCellNegativeRs1",           [] { return Design({2, 12, 85, 125, 117, 0.4, 2, 20, 10, 11.5, 0.1, 10}); }, Judgement{}, "resistors", Level::Error, {"RS1算得-", "Vch不高于基准"}},
        MisleadingCase{"FloatAboveOverchargeRequest",     [] { return Design({12, 12, 85, 125, 130, 0.4, 2, 20, 10, 11.5, 0.1, 10}); }, Judgement{}, "request", Level::Error, {"Vf 15.60 V不低于Voc 15.00 V"}},
        MisleadingCase{"FloatAboveOverchargeNegativeRs4", [] { return Design({12, 12, 85, 125, 130, 0.4, 2, 20, 10, 11.5, 0.1, 10}); }, Judgement{}, "resistors", Level::Error, {"RS4算得-", "Vf不低于Voc"}},
        MisleadingCase{"NegativeParallel",                [] { return Design({12, 12, 85, 122, 114, 0.4, 2, 20, -5, 11.5, 0.1, 10}); }, Judgement{}, "resistors", Level::Error, {"RS3//RS4为-5 kΩ", "RS3//RS4不为正"}},
        MisleadingCase{"TinySenseMissesItc",              [] { return WithRs(k12V, 0.005, Series::Table); }, Judgement{}, "accuracy", Level::Error, {"Itc 400 mA偏+733.33%（允许±5%，超出4倍）", "：电流请改用更细的系列重选RG1、RG2、ROVC2"}},
        MisleadingCase{"TinySenseRg1AtTableEnd",          [] { return WithRs(k12V, 0.005, Series::Table); }, Judgement{}, "series-range", Level::Error, {"Itc偏+733.33%：RG1算得0.12 kΩ，只能选1 kΩ，已到标准值表的一端（1～910 kΩ）", "：Itc请调整RSET、RS使RG1落在系列之内；", "Ibulk请调整RS使RG1落在系列之内"}},
        MisleadingCase{"BigBatteryHotSense",              [] { return Design({48, 200, 85, 122, 114, 0.4, 2, 20, 22, 11.5, 0.1, 10}); }, Judgement{}, "sense", Level::Error, {"功耗166.007 W", "请改用0.0011 Ω（大电流最坏42.045 A时压降0.046 V，为Vf的0.0845%，功耗1.945 W）"}},
        MisleadingCase{"HalfOhmSense",                    [] { return WithRs(k12V, 0.5, Series::E96); }, Judgement{}, "sense", Level::Warning, {"检流电阻RS 0.5 Ω", "超过2%与2 W：请改用0.054 Ω"}},
        MisleadingCase{"Sense45WattsAt24V",               [] { return Design({24, 100, 85, 122, 114, 0.4, 2, 20, 10, 11.5, 0.1, 10}); }, Judgement{}, "sense", Level::Error, {"超过2%与2 W：请改用"}},
        MisleadingCase{"HotDividerAt48V",                 [] { return Design({48, 48, 85, 122, 114, 0.4, 2, 20, 0.5, 11.5, 0.01, 10}); }, Judgement{}, "part-stress", Level::Warning, {"须用2512", "请按比例增大RS1～RS4以减小分压电流"}},
        MisleadingCase{"VchAboveVfFromThePicks",          [] { engine::DesignState s = Design(k12V); s.pFRS1 = 45; s.pFRS2 = 0.1f; s.pFRS3 = 10; s.pFRS4 = 110; return s; }, Judgement{}, "achieved-order", Level::Error, {"选用的电阻使实际电压顺序不对：Vch 13.47 V不低于Vf 12.67 V"}},
        MisleadingCase{"TableRunsOutAt48V",               [] { return Design({48, 12, 85, 125, 117, 0.4, 2, 20, 47, 11.5, 0.1, 10}, Series::Table, 0.25); }, Judgement{}, "series-range", Level::Error, {"RS1算得1.157 MΩ，只能选910 kΩ，已到标准值表的一端（1～910 kΩ）", "RS3的步距", "：Vch请放开RS3//RS4（命令行 --free-rp）"}},
        MisleadingCase{"OnePercentPartsTooLoose",         [] { return Design(k12V); }, Judgement{}, "tolerance", Level::Warning, {"电阻±1%", "±0.25%", "RS3（灵敏度"}}),
    [](const testing::TestParamInfo<MisleadingCase>& row) { return std::string(row.param.name); });
// clang-format on

// ---- each threshold, one step inside and one step outside ------------------

// The achieved values of the picks, worked out here from the relations.
struct Achieved {
  double vch, voc, vf, itc, ioct, ibulk;
};
Achieved AchievedOf(const engine::DesignState& s) {
  const double rs1 = s.pFRS1, rs2 = s.pFRS2, rs3 = s.pFRS3, rs4 = s.pFRS4;
  const double rp = rs3 * rs4 / (rs3 + rs4);
  return {2.3 * (rs1 + rs2 + rp) / (rs2 + rp),
          2.3 * (rs1 + rs2 + rp) / rp,
          2.3 * (rs1 + rs2 + rs3) / rs3,
          0.115 / static_cast<double>(s.pRSET) * s.pFRG1 / 5 / s.pRS * 1000,
          static_cast<double>(s.pROVC1) / 1.852 / s.pRS / s.pFROVC2,
          static_cast<double>(s.pFRG1) / s.pFRG2 / s.pRS / 1.852};
}

struct Case {
  engine::DesignState state;
  Judgement judgement;
};

struct BoundaryCase {
  const char* name;
  std::function<Case()> setup;
  const char* id;
  Level level;
  const char* word;  // in the text, or nullptr
};

class Boundaries : public testing::TestWithParam<BoundaryCase> {};

TEST_P(Boundaries, FallOnTheRightSide) {
  const BoundaryCase& c = GetParam();
  const Case setup = c.setup();
  const std::vector<Finding> findings = Check(setup.state, setup.judgement);
  const Finding& f = Find(findings, c.id);
  EXPECT_EQ(f.level, c.level) << f.text;
  if (c.word != nullptr) {
    EXPECT_NE(f.text.find(c.word), std::string::npos) << f.text;
  }
}

Case Requested(double volts, double perVch, double perVoc, double perVf) {
  Given g = k12V;
  g.volts = volts;
  g.perVch = perVch;
  g.perVoc = perVoc;
  g.perVf = perVf;
  return {Design(g), Precise()};
}

// Only the request, nothing picked yet.
Case Asked(double perVch, double perVoc, double perVf) {
  Given g = k12V;
  g.perVch = perVch;
  g.perVoc = perVoc;
  g.perVf = perVf;
  return {Calculated(g), Precise()};
}

Case WithRp(double rp) {
  Given g = k12V;
  g.rp = rp;
  return {Calculated(g), Judgement{}};
}

// The sound design with each set-point's allowance set to its own deviation
// times `factor`; the others left wide.
Case AllowanceAt(double Achieved::*value, double Allowances::*allowance,
                 float engine::DesignState::*requested, double factor) {
  Case s{Design(k12V), Precise()};
  s.judgement.allowances = {1, 1, 1, 1, 1, 1};
  const double deviation = std::fabs(AchievedOf(s.state).*value / (s.state.*requested) - 1);
  s.judgement.allowances.*allowance = deviation * factor;
  return s;
}

// The sound design with ROVC2 picked at `rovc2` and Ioct held to 1e-6.
Case Rovc2At(double rovc2) {
  Case s{Design(k12V), Precise()};
  s.state.pFROVC2 = static_cast<float>(rovc2);
  s.judgement.allowances.ioct = 1e-6;
  return s;
}

// RS1 51, RS2 4.7, RS3 11, RS4 120 float a 12 V battery at 13.946 V,
// 2.324 V per cell, above the window, while 114 % asks for 2.28.
Case ChosenAboveFloat() {
  Case s{Design(k12V), Precise()};
  s.state.pFRS1 = 51;
  s.state.pFRS2 = 4.7f;
  s.state.pFRS3 = 11;
  s.state.pFRS4 = 120;
  return s;
}

// The sound design with exact resistors and the reference's tolerance set so
// that the worst-case high Vf lies at the window's top times `factor`. The
// rows step by 1e-3 of it, 2e-5 V per cell: more than the window's allowance
// for the record's single-precision rounding.
Case FloatBandAt(double factor) {
  Case s{Design(k12V), Precise()};
  s.judgement.tolerances.resistor = 0;
  const double cells = 6;
  s.judgement.tolerances.reference = (2.30 * cells / AchievedOf(s.state).vf - 1) * factor;
  return s;
}

Case ToleranceAt(bool looser) {
  Case s{Design(k12V), Precise()};
  const double grade = *LoosestTolerance(s.state, s.judgement);
  s.judgement.tolerances.resistor = looser ? std::nextafter(grade, 1.0) : grade;
  return s;
}

// Itc 40 mA and Ioct = Ibulk = 1/1.852 A to the bit: RG1 2, RG2 4, RS 0.5,
// ROVC1 2, ROVC2 4 (divisions by powers of two are exact).
Case Currents(double rovc2, double rset) {
  Case s{Design(k12V), Precise()};
  s.state.pFRG1 = 2;
  s.state.pFRG2 = 4;
  s.state.pRS = 0.5f;
  s.state.pROVC1 = 2;
  s.state.pFROVC2 = static_cast<float>(rovc2);
  s.state.pRSET = static_cast<float>(rset);
  return s;
}

// The resistor tolerance that puts the worst-case high Ibulk of the sound
// design at 0.25 C of its 12 Ah, times `factor`.
Case BulkAt(double factor) {
  Case s{Design(k12V), Judgement{}};
  const engine::DesignState& r = s.state;
  const double ts = s.judgement.tolerances.sense;
  const double base = static_cast<double>(r.pFRG1) / r.pFRG2 / (r.pRS * (1 - ts)) / 1.852;
  const double ratio = 0.25 * 12 / base;  // (1 + t) / (1 - t)
  s.judgement.tolerances.resistor = (ratio - 1) / (ratio + 1) * factor;
  return s;
}

// The sense tolerance that puts the RS drop at the worst-case high Ibulk at 2 %
// of the requested Vf, times `factor`.
Case SenseDropAt(double factor) {
  Case s{Design(k12V), Judgement{}};
  const engine::DesignState& r = s.state;
  const double t = s.judgement.tolerances.resistor;
  const double drop = static_cast<double>(r.pFRG1) * (1 + t) / (r.pFRG2 * (1 - t)) / 1.852;
  s.judgement.tolerances.sense = (1 - drop / r.pVf / 0.02) * factor;
  return s;
}

// The sense tolerance that makes the 48 V design's RS dissipate 2 W at the
// worst-case high Ibulk, times `factor`.
Case SensePowerAt(double factor) {
  Case s{Design(k48V), Judgement{}};
  const engine::DesignState& r = s.state;
  const double t = s.judgement.tolerances.resistor;
  const double rs = r.pRS;
  const double b = static_cast<double>(r.pFRG1) * (1 + t) / (r.pFRG2 * (1 - t)) / rs / 1.852;
  s.judgement.tolerances.sense = (1 - b * std::sqrt(rs / 2)) * factor;
  return s;
}

// The sound design's divider scaled so that it drains 3 % of 12 Ah a month,
// times `factor` (a larger divider drains less).
Case DrainAt(double factor) {
  Case s{Design(k12V), Judgement{}};
  engine::DesignState& r = s.state;
  const double perMonth =
      AchievedOf(r).voc / (static_cast<double>(r.pFRS1) + r.pFRS2 + r.pFRS3) / 1000 * 24 * 30 / 12;
  const double scale = perMonth / 0.03 * factor;
  for (float engine::DesignState::*f : {&engine::DesignState::pFRS1, &engine::DesignState::pFRS2,
                                        &engine::DesignState::pFRS3, &engine::DesignState::pFRS4}) {
    r.*f = static_cast<float>(r.*f * scale);
  }
  return s;
}

// The reference slope that puts the float coefficient per cell 1 mV/degC
// beyond AGM's -3 mV/degC, times `factor`. The float is requested at
// 2.27 V per cell, where -4 mV/degC still keeps it inside the window moved
// by AGM's own coefficient at 0 and 40 degC.
Case SlopeAt(double factor) {
  Given g = k12V;
  g.perVf = 113.5;
  Case s{Design(g), Judgement{}};
  const engine::DesignState& r = s.state;
  const double vfPerReference = AchievedOf(r).vf / 2.3;
  s.judgement.referenceSlope = (-0.003 - 0.001) * 6 / vfPerReference * factor;
  return s;
}

constexpr double kIn = 1 - 1e-6, kOut = 1 + 1e-6;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Thresholds, Boundaries,
    testing::Values(
        BoundaryCase{"VchJustAboveReference",     [] { return Requested(2, 115.0001, 130, 120); },   "request", Level::Ok, nullptr},
        BoundaryCase{"VchJustBelowReference",     [] { return Requested(2, 114.9999, 130, 120); },   "request", Level::Error, "Vch 2.30 V不高于基准"},
        BoundaryCase{"VchJustBelowVf",            [] { return Requested(12, 113.99, 122, 114); },    "request", Level::Ok, nullptr},
        BoundaryCase{"VchEqualsVf",               [] { return Requested(12, 114, 122, 114); },       "request", Level::Error, "不低于Vf"},
        BoundaryCase{"VfJustBelowVoc",            [] { return Requested(12, 85, 122, 121.99); },     "request", Level::Ok, nullptr},
        BoundaryCase{"VfEqualsVoc",               [] { return Requested(12, 85, 122, 122); },        "request", Level::Error, "不低于Voc"},
        BoundaryCase{"Rs4PositiveBelowVoc",       [] { return Requested(12, 85, 122, 121.99); },     "resistors", Level::Ok, nullptr},
        BoundaryCase{"Rs4NegativeAboveVoc",       [] { return Requested(12, 85, 122, 122.01); },     "resistors", Level::Error, "RS4算得-"},
        BoundaryCase{"TinyPositiveRp",            [] { return WithRp(0.001); },                     "resistors", Level::Ok, nullptr},
        BoundaryCase{"TinyNegativeRp",            [] { return WithRp(-0.001); },                    "resistors", Level::Error, "RS3//RS4不为正"},
        BoundaryCase{"WholeCells",                [] { return Requested(12, 85, 122, 114); },        "cells", Level::Ok, "6节"},
        BoundaryCase{"OddVolts",                  [] { return Requested(13, 85, 122, 114); },        "cells", Level::Hint, "按7节"},
        BoundaryCase{"OneVoltIsOneCell",          [] { return Requested(1, 85, 122, 114); },         "cells", Level::Hint, "按1节"},
        BoundaryCase{"VchWithinAllowance",        [] { return AllowanceAt(&Achieved::vch, &Allowances::vch, &engine::DesignState::pVch, kOut); },       "accuracy", Level::Ok, nullptr},
        BoundaryCase{"VchBeyondAllowance",        [] { return AllowanceAt(&Achieved::vch, &Allowances::vch, &engine::DesignState::pVch, kIn); },        "accuracy", Level::Warning, "Vch"},
        BoundaryCase{"VocWithinAllowance",        [] { return AllowanceAt(&Achieved::voc, &Allowances::voc, &engine::DesignState::pVoc, kOut); },       "accuracy", Level::Ok, nullptr},
        BoundaryCase{"VocBeyondAllowance",        [] { return AllowanceAt(&Achieved::voc, &Allowances::voc, &engine::DesignState::pVoc, kIn); },        "accuracy", Level::Warning, "Voc"},
        BoundaryCase{"VfWithinAllowance",         [] { return AllowanceAt(&Achieved::vf, &Allowances::vf, &engine::DesignState::pVf, kOut); },          "accuracy", Level::Ok, nullptr},
        BoundaryCase{"VfWithinFourAllowances",    [] { return AllowanceAt(&Achieved::vf, &Allowances::vf, &engine::DesignState::pVf, 0.25 * kOut); }, "accuracy", Level::Warning, "Vf"},
        BoundaryCase{"VfBeyondFourAllowances",    [] { return AllowanceAt(&Achieved::vf, &Allowances::vf, &engine::DesignState::pVf, 0.25 * kIn); },  "accuracy", Level::Error, "超出4倍"},
        BoundaryCase{"VfBeyondAllowance",         [] { return AllowanceAt(&Achieved::vf, &Allowances::vf, &engine::DesignState::pVf, kIn); },           "accuracy", Level::Warning, "Vf"},
        BoundaryCase{"ItcWithinAllowance",        [] { return AllowanceAt(&Achieved::itc, &Allowances::itc, &engine::DesignState::pItc, kOut); },       "accuracy", Level::Ok, nullptr},
        BoundaryCase{"ItcBeyondAllowance",        [] { return AllowanceAt(&Achieved::itc, &Allowances::itc, &engine::DesignState::pItc, kIn); },        "accuracy", Level::Warning, "Itc"},
        BoundaryCase{"IbulkWithinAllowance",      [] { return AllowanceAt(&Achieved::ibulk, &Allowances::ibulk, &engine::DesignState::pIbulk, kOut); }, "accuracy", Level::Ok, nullptr},
        BoundaryCase{"IbulkBeyondAllowance",      [] { return AllowanceAt(&Achieved::ibulk, &Allowances::ibulk, &engine::DesignState::pIbulk, kIn); },  "accuracy", Level::Warning, "Ibulk"},
        BoundaryCase{"IoctWithinAllowance",       [] { return AllowanceAt(&Achieved::ioct, &Allowances::ioct, &engine::DesignState::pIoct, kOut); },    "accuracy", Level::Ok, nullptr},
        BoundaryCase{"IoctBeyondAllowance",       [] { return AllowanceAt(&Achieved::ioct, &Allowances::ioct, &engine::DesignState::pIoct, kIn); },     "accuracy", Level::Warning, "Ioct"},
        BoundaryCase{"PickAtTableTopMissing",     [] { return Rovc2At(910); },                      "series-range", Level::Warning, "只能选910 kΩ，已到标准值表的一端（1～910 kΩ）"},
        BoundaryCase{"PickBelowTableTopMissing",  [] { return Rovc2At(909.9); },                    "series-range", Level::Ok, nullptr},
        BoundaryCase{"PickAtTableBottomMissing",  [] { return Rovc2At(1); },                        "series-range", Level::Warning, "只能选1 kΩ，已到标准值表的一端（1～910 kΩ）"},
        BoundaryCase{"PickAboveTableBottomMissing", [] { return Rovc2At(1.001); },                  "series-range", Level::Ok, nullptr},
        BoundaryCase{"FloatRequestAtWindowTop",   [] { return Asked(85, 122, 115); },        "float-per-cell", Level::Ok, nullptr},
        BoundaryCase{"FloatRequestAboveWindow",   [] { return Asked(85, 122, 115.01); },     "float-per-cell", Level::Warning, "要求的浮充电压每节"},
        BoundaryCase{"FloatRequestAtWindowFoot",  [] { return Asked(85, 122, 112.5); },      "float-per-cell", Level::Ok, nullptr},
        BoundaryCase{"FloatRequestBelowWindow",   [] { return Asked(85, 122, 112.49); },     "float-per-cell", Level::Warning, "请把Vf百分比改为114%（13.68 V，每节2.280 V）"},
        BoundaryCase{"FloatRequest50mVAbove",     [] { return Asked(85, 122, 117.5); },      "float-per-cell", Level::Warning, "要求的浮充电压每节2.350 V，超出阀控式(AGM)的2.250～2.300 V："},
        BoundaryCase{"FloatRequestFurtherAbove",  [] { return Asked(85, 122, 117.51); },     "float-per-cell", Level::Error, "超出阀控式(AGM)的2.250～2.300 V达0.050 V"},
        BoundaryCase{"OverchargeFarAbove",        [] { return Asked(85, 134, 114); },        "overcharge-per-cell", Level::Error, "请把Voc百分比改为122%（14.64 V，每节2.440 V）（窗口中央）"},
        BoundaryCase{"FloatChosenAboveWindow",    ChosenAboveFloat,                                  "float-per-cell", Level::Warning, "实际浮充电压每节2.324 V（要求每节2.280 V），超出阀控式(AGM)的2.250～2.300 V：要求在窗口内"},
        BoundaryCase{"FloatBandInsideWindow",     [] { return FloatBandAt(1 - 1e-3); },                  "float-per-cell", Level::Ok, nullptr},
        BoundaryCase{"FloatBandLeavesWindow",     [] { return FloatBandAt(1 + 1e-3); },                 "float-per-cell", Level::Hint, "的板子落在窗口内"},
        BoundaryCase{"OverchargeAtWindowTop",     [] { return Asked(85, 124.25, 114); },     "overcharge-per-cell", Level::Ok, nullptr},
        BoundaryCase{"OverchargeAboveWindow",     [] { return Asked(85, 124.26, 114); },     "overcharge-per-cell", Level::Warning, "请把Voc百分比改为122%（14.64 V，每节2.440 V）"},
        BoundaryCase{"ChargeEnableAtWindowTop",   [] { return Asked(90, 122, 114); },        "charge-enable-per-cell", Level::Ok, nullptr},
        BoundaryCase{"ChargeEnableAboveWindow",   [] { return Asked(90.01, 122, 114); },     "charge-enable-per-cell", Level::Hint, "请把Vch百分比改为85%（10.20 V，每节1.700 V）"},
        BoundaryCase{"ToleranceAtTheGrade",       [] { return ToleranceAt(false); },                "tolerance", Level::Ok, nullptr},
        BoundaryCase{"ToleranceLooserThanGrade",  [] { return ToleranceAt(true); },                 "tolerance", Level::Warning, "须用±0.25%"},
        BoundaryCase{"IoctJustBelowIbulk",        [] { return Currents(4.01, 11.5); },              "current-order", Level::Ok, nullptr},
        BoundaryCase{"IoctEqualsIbulk",           [] { return Currents(4, 11.5); },                 "current-order", Level::Warning, "应为Itc < Ioct < Ibulk"},
        BoundaryCase{"ItcAboveIoct",              [] { return Currents(4.01, 0.115); },             "current-order", Level::Warning, "Itc 800.0 mA"},
        BoundaryCase{"BulkJustWithinRate",        [] { return BulkAt(kIn); },                       "bulk-rate", Level::Ok, nullptr},
        BoundaryCase{"BulkJustBeyondRate",        [] { return BulkAt(kOut); },                      "bulk-rate", Level::Warning, "超过阀控式(AGM)的0.25 C（3.000 A）"},
        BoundaryCase{"SenseDropJustWithin",       [] { return SenseDropAt(kIn); },                  "sense", Level::Ok, nullptr},
        BoundaryCase{"SenseDropJustBeyond",       [] { return SenseDropAt(kOut); },                 "sense", Level::Warning, "（Vf的2%）"},
        BoundaryCase{"SensePowerJustWithin",      [] { return SensePowerAt(kIn); },                 "sense", Level::Ok, nullptr},
        BoundaryCase{"SensePowerJustBeyond",      [] { return SensePowerAt(kOut); },                "sense", Level::Warning, "功耗2.000 W"},
        BoundaryCase{"DrainJustWithin",           [] { return DrainAt(1 + 1e-4); },                 "divider", Level::Ok, "每月3%"},
        BoundaryCase{"DrainOverYearsInWholeDays", [] { return DrainAt(20); },                  "divider", Level::Ok, "约2000天"},
        BoundaryCase{"DrainJustBeyond",           [] { return DrainAt(1 - 1e-4); },                 "divider", Level::Warning, "请按比例增大RS1～RS4"},
        BoundaryCase{"CoefficientJustWithin",     [] { return SlopeAt(kIn); },                      "temperature", Level::Ok, nullptr},
        BoundaryCase{"CoefficientJustBeyond",     [] { return SlopeAt(kOut); },                     "temperature", Level::Hint, "需另加温度补偿"}),
    [](const testing::TestParamInfo<BoundaryCase>& row) { return std::string(row.param.name); });
// clang-format on

// ---- thresholds on the analysis itself --------------------------------------

// The sound design with parts of its one analysis set by hand, so that a
// rule meets its threshold exactly.
struct AnalysedCase {
  const char* name;
  std::function<void(engine::DesignState&, Analysis&)> set;
  const char* id;
  Level level;
  const char* text;  // the whole text, or a part of it where `whole` is false
  bool whole;
};

class Analysed : public testing::TestWithParam<AnalysedCase> {};

TEST_P(Analysed, IsGradedAtItsThreshold) {
  const AnalysedCase& c = GetParam();
  engine::DesignState s = Design(k12V);
  Analysis a = Analyse(s, Precise(), Series::E96);
  c.set(s, a);
  const std::vector<Finding> findings = Check(s, Precise(), a);
  const Finding& f = Find(findings, c.id);
  EXPECT_EQ(f.level, c.level) << f.text;
  if (c.whole) {
    EXPECT_EQ(f.text, c.text);
  } else {
    EXPECT_NE(f.text.find(c.text), std::string::npos) << f.text;
  }
}

// A float band, by default from 2.240 to 2.310 V per cell around the sound
// design's 2.280 V, with `share` of the boards inside.
std::function<void(engine::DesignState&, Analysis&)> FloatBand(double share, double low = 2.24,
                                                               double high = 2.31) {
  return [share, low, high](engine::DesignState&, Analysis& a) {
    a.worst.vf.low = low * 6;
    a.worst.vf.high = high * 6;
    a.yield.vf = share;
  };
}

// Itc in mA against Ioct in A, Ibulk 2 A.
std::function<void(engine::DesignState&, Analysis&)> OrderOf(double itc, double ioct) {
  return [itc, ioct](engine::DesignState&, Analysis& a) {
    a.worst.itc.nominal = itc;
    a.worst.ioct.nominal = ioct;
    a.worst.ibulk.nominal = 2;
  };
}

// RS 10 Ohm at the worst case carrying `factor` times the current that drops
// a tenth of the requested Vf (13.68 V, as its single holds it), at a fifth
// of a watt.
std::function<void(engine::DesignState&, Analysis&)> TenOhmSense(double factor) {
  return [factor](engine::DesignState& s, Analysis& a) {
    s.pRS = 10;
    const double amps = 0.1 * static_cast<double>(s.pVf) / 10 * factor;
    a.worst.ibulk = {amps, amps, amps};
  };
}

// RS 0.625 Ohm (exact) carrying `amps`: 10 W at 4 A, a drop of 2.5 V, 18 %
// of Vf; the drop is pinned below its limit by a larger Vf request.
std::function<void(engine::DesignState&, Analysis&)> TenWattSense(double amps) {
  return [amps](engine::DesignState& s, Analysis& a) {
    s.pRS = 0.625f;
    s.pVf = 54.72f;
    a.worst.ibulk = {amps, amps, amps};
  };
}

// RS1 at `watts` and `volts`, the rest of the divider lightly loaded.
std::function<void(engine::DesignState&, Analysis&)> Rs1Load(double watts, double volts) {
  return [watts, volts](engine::DesignState&, Analysis& a) {
    a.dividerLoad = {{{watts, volts}, {0.001, 1}, {0.01, 2.3}, {0.001, 2.3}}};
  };
}

const double kJustAbove = 1 + 1e-9;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Thresholds, Analysed,
    testing::Values(
        AnalysedCase{"BandOutWith99PercentIn",  FloatBand(0.99),                        "float-per-cell", Level::Hint, "实际浮充电压每节2.280 V，最坏情况2.240～2.310 V超出阀控式(AGM)的2.250～2.300 V，约99.0%的板子落在窗口内", true},
        AnalysedCase{"BandOutWithLessIn",       FloatBand(0.9899),                      "float-per-cell", Level::Warning, "实际浮充电压每节2.280 V，最坏情况2.240～2.310 V超出阀控式(AGM)的2.250～2.300 V，约99.0%的板子落在窗口内：Vf百分比114%已使最坏范围最居中：请改用更精密的电阻；其中基准±0.5%的部分只有微调（trim）能消除", true},
        AnalysedCase{"BandOffCentreMovesRequest", FloatBand(0.5, 2.20, 2.27),         "float-per-cell", Level::Warning, "约50.0%的板子落在窗口内：请把Vf百分比改为115%（13.80 V，每节2.300 V）使最坏范围居中", false},
        AnalysedCase{"BandShareNeverShowsAll",  FloatBand(0.9996),                      "float-per-cell", Level::Hint, "约>99.9%的板子落在窗口内", false},
        AnalysedCase{"BandShareNeverShowsNone", FloatBand(0.0004),                      "float-per-cell", Level::Warning, "约<0.1%的板子落在窗口内", false},
        AnalysedCase{"ChargeEnableBandIsNotJudged", [](engine::DesignState&, Analysis& a) { a.worst.vch.low = 1.5 * 6; }, "charge-enable-per-cell", Level::Ok, "（最坏1.500～", false},
        AnalysedCase{"ItcJustBelowIoct",        OrderOf(500, std::nextafter(0.5, 1.0)),  "current-order", Level::Ok, "实际电流顺序正确：Itc 500.0 mA < Ioct 0.500 A < Ibulk 2.000 A", true},
        AnalysedCase{"ItcEqualsIoct",           OrderOf(500, 0.5),                      "current-order", Level::Warning, "实际电流顺序不对：Itc 500.0 mA、Ioct 0.500 A、Ibulk 2.000 A，应为Itc < Ioct < Ibulk：请检查三个电流百分比并重选RG1、RG2、ROVC2", true},
        AnalysedCase{"SenseDropAtTenPercent",   TenOhmSense(1),                    "sense", Level::Warning, "（Vf的10%）", false},
        AnalysedCase{"SenseDropBeyondTenPercent", TenOhmSense(kJustAbove),     "sense", Level::Error, "（Vf的10%）", false},
        AnalysedCase{"SenseAtTenWatts",         TenWattSense(4),                        "sense", Level::Warning, "功耗10.000 W", false},
        AnalysedCase{"SenseBeyondTenWatts",     TenWattSense(4 * kJustAbove),           "sense", Level::Error, "功耗10.000 W", false},
        AnalysedCase{"PartsFitAn0805",          Rs1Load(0.0625, 150),                   "part-stress", Level::Ok, "分压电阻在最坏情况最高Voc下：RS1 0.0625 W、150 V用0805，RS2 1 mW、1 V用0603，RS3 0.01 W、2.3 V用0603，RS4 1 mW、2.3 V用0603（功耗按2倍余量）", true},
        AnalysedCase{"PowerNeedsA1206",         Rs1Load(0.0626, 10),                    "part-stress", Level::Hint, "分压电阻在最坏情况最高Voc下：RS1 0.0626 W、10 V须用1206（大于0805）（功耗按2倍余量）：请按比例增大RS1～RS4以减小分压电流", true},
        AnalysedCase{"VoltageNeedsA1206",       Rs1Load(0.001, 150.5),                  "part-stress", Level::Hint, "RS1 1 mW、150.5 V须用1206（大于0805）", false},
        AnalysedCase{"PowerFitsA1206",          Rs1Load(0.125, 200),                    "part-stress", Level::Hint, "须用1206", false},
        AnalysedCase{"PowerNeedsA2512",         Rs1Load(0.1251, 10),                    "part-stress", Level::Warning, "RS1 0.125 W、10 V须用2512", false},
        AnalysedCase{"PowerFitsA2512",          Rs1Load(0.5, 200),                      "part-stress", Level::Warning, "须用2512", false},
        AnalysedCase{"PowerFitsNoPackage",      Rs1Load(0.5001, 10),                    "part-stress", Level::Error, "RS1 0.5 W、10 V，没有封装承受得了（最大2512额定1 W、200 V）", false},
        AnalysedCase{"VoltageFitsNoPackage",    Rs1Load(0.001, 200.5),                  "part-stress", Level::Error, "没有封装承受得了", false}),
    [](const testing::TestParamInfo<AnalysedCase>& row) { return std::string(row.param.name); });
// clang-format on

// ---- remedies entered as given ---------------------------------------------

// The advised percentage typed into its field as the window's entry reads it,
// then "计算", the best picks and "反推".
engine::DesignState Entered(engine::DesignState s, engine::Setpoint setpoint,
                            std::string_view text) {
  EXPECT_FALSE(engine::EnterPercent(s, setpoint, text).empty()) << text;
  engine::Calculate(s);
  return Picked(s, Series::E96, kFree);
}

TEST(Remedies, TheAdvisedPercentageClearsItsFinding) {
  // 112.49 % of 12 V floats at 2.249 V per cell; whole percentages only go
  // 112 or 113, and 114 lies nearest the window's middle.
  const Case asked = Asked(85, 122, 112.49);
  const Finding before = Find(Check(asked.state, asked.judgement), "float-per-cell");
  ASSERT_EQ(before.level, Level::Warning) << before.text;
  ASSERT_NE(before.text.find("Vf百分比改为114%"), std::string::npos) << before.text;
  const engine::DesignState after = Entered(asked.state, engine::Setpoint::Vf, "114");
  const Finding f = Find(Check(after, asked.judgement, Series::E96), "float-per-cell");
  EXPECT_EQ(f.level, Level::Ok) << f.text;

  // A gel battery asked for 2.450 V per cell over-charge, above gel's 2.40:
  // 119 % of 24 V gives 2.380, nearest the window's middle 2.375.
  Case gel = Asked(85, 122.5, 114);
  gel.state = Calculated({24, 24, 85, 122.5, 114, 0.4, 2, 20, 10, 11.5, 0.05, 10});
  gel.judgement.chemistry = Chemistry::Gel;
  const Finding g = Find(Check(gel.state, gel.judgement), "overcharge-per-cell");
  ASSERT_EQ(g.level, Level::Warning) << g.text;
  ASSERT_NE(g.text.find("请把Voc百分比改为119%（28.56 V，每节2.380 V）"), std::string::npos)
      << g.text;
  const engine::DesignState gelFixed = Entered(gel.state, engine::Setpoint::Voc, "119");
  const Finding gf = Find(Check(gelFixed, gel.judgement, Series::E96), "overcharge-per-cell");
  EXPECT_EQ(gf.level, Level::Ok) << gf.text;

  const Case over = Asked(85, 134, 114);
  const engine::DesignState fixed = Entered(over.state, engine::Setpoint::Voc, "122");
  const Finding o = Find(Check(fixed, over.judgement, Series::E96), "overcharge-per-cell");
  EXPECT_EQ(o.level, Level::Ok) << o.text;
}

TEST(Remedies, TheAdvisedSenseResistorClearsItsFinding) {
  for (const Given& g : {Given{24, 100, 85, 122, 114, 0.4, 2, 20, 10, 11.5, 0.1, 10},
                         Given{48, 200, 85, 122, 114, 0.4, 2, 20, 22, 11.5, 0.1, 10}}) {
    const Finding before = Find(Check(Design(g), Judgement{}), "sense");
    ASSERT_EQ(before.level, Level::Error) << before.text;
    const std::size_t at = before.text.find("请改用") + std::string_view("请改用").size();
    const std::string advised = before.text.substr(at, before.text.find(' ', at) - at);
    Given entered = g;
    entered.rs = std::stod(advised);
    const Finding after = Find(Check(Design(entered), Judgement{}), "sense");
    EXPECT_EQ(after.level, Level::Ok) << advised << ": " << after.text;
  }
}

// ---- no figure that is not a number --------------------------------------------

TEST(Check, ABatteryWithoutCellsIsToldWhyNotJudged) {
  Given g = k12V;
  g.volts = 0;
  const std::vector<Finding> findings = Check(Design(g), Judgement{});
  EXPECT_EQ(Find(findings, "temperature").text, "电池电压为0 V，无法按节判断浮充电压的温度系数");
  EXPECT_EQ(Find(findings, "float-per-cell").text, "电池电压为0 V，无法按节判断浮充电压");
}

// ---- whole texts ---------------------------------------------------------------

// The worked 12 V, 12 Ah design with hand-picked values: RS1 45, RS2 4.5,
// RS3 10, RS4 100, RG1 2.4, RG2 5.4, ROVC2 225 on RSET 11.5, RS 0.1, ROVC1
// 10, requested 85 %, 125 %, 114 %. By hand: RP = 1000/110; Vch =
// 2.3 x 58.59/13.59 = 9.92 V, Vf = 2.3 x 59.5/10 = 13.685 V, Voc = 2.3 x
// 58.59/9.09 = 14.82 V; Itc = 0.115/11.5 x 2.4/5/0.1 x 1000 = 48 mA, Ioct =
// 10/1.852/0.1/225 = 0.240 A, Ibulk = 2.4/5.4/0.1/1.852 = 2.400 A; the divider
// drains 14.82/59.5 = 0.249 mA, 1.5 % of 12 Ah a month, 10 % in 201 days.
engine::DesignState HandPicked() {
  engine::DesignState s = Calculated({12, 12, 85, 125, 114, 0.4, 2, 20, 10, 11.5, 0.1, 10});
  s.pFRS1 = 45;
  s.pFRS2 = 4.5f;
  s.pFRS3 = 10;
  s.pFRS4 = 100;
  s.pFRG1 = 2.4f;
  s.pFRG2 = 5.4f;
  s.pFROVC2 = 225;
  return s;
}

struct WholeText {
  const char* id;
  Level level;
  const char* text;
};

TEST(Check, TheWorkedDesignsFindingsReadInFull) {
  // clang-format off
  const WholeText kRows[] = {
      {"request",        Level::Ok, "要求的电压可以实现：Vch 10.20 V < Vf 13.68 V < Voc 15.00 V，均高于2.3 V基准"},
      {"achieved-order", Level::Ok, "实际电压顺序正确：Vch 9.92 V < Vf 13.68 V < Voc 14.82 V，均高于2.3 V基准"},
      {"resistors",      Level::Ok, "算得的RS1～RS4、RG1、RG2、ROVC2均为正"},
      {"cells",          Level::Ok, "电池12 V为6节2 V单体"},
      {"current-order",  Level::Ok, "实际电流顺序正确：Itc 48.0 mA < Ioct 0.240 A < Ibulk 2.400 A"},
      // d ln Vf / d ln R: RS1 45/59.5 = 0.76, RS2 0.08, RS3 -49.5/59.5 = -0.83;
      // Vf's corners at 1 %: 6.05/5.95 - 1 = 1.68 %. At the 0.25 % grade
      // RS2 alone at 1 % stays within 0.5 %, RS1 or RS3 alone does not.
      {"tolerance",      Level::Warning, "电阻±1%时浮充电压的最坏偏差为±1.68%，超出±0.5%：RS3（灵敏度-0.83）、RS1（灵敏度0.76）须用±0.25%或更精密的电阻"},
      {"divider",        Level::Ok, "电池经RS1+RS2+RS3（59.5 kΩ）在Voc 14.82 V时放电0.249 mA，约201天放掉10%容量（每月1.5%），不超过典型自放电每月3%"},
  };
  // clang-format on
  const std::vector<Finding> findings = Check(HandPicked(), Judgement{});
  for (const WholeText& row : kRows) {
    const Finding& f = Find(findings, row.id);
    EXPECT_EQ(f.level, row.level) << row.id;
    EXPECT_EQ(f.text, row.text) << row.id;
  }
}

// RS1 44.9404 puts the float at 2.2785 V per cell, 2.37514 at 0 degC (the
// reference 2.3975 V): outside AGM's window moved there, 2.325-2.375, by less
// than the millivolt the texts print, so the value shows a decimal more. At
// 40 degC 2.2206 lies inside 2.205-2.255. The coefficient, -3.9 mV x
// 2.2785/2.3 = -3.86 mV per cell, is within 1 mV of AGM's -3.
TEST(Check, ATemperatureJustOutsideItsWindowDoesNotReadAsItsEdge) {
  engine::DesignState s = HandPicked();
  s.pFRS1 = 44.9404f;
  const Finding f = Find(Check(s, Judgement{}), "temperature");
  EXPECT_EQ(f.level, Level::Hint);
  EXPECT_EQ(f.text,
            "浮充电压温度系数每节-3.86 mV/°C（基准-3.9 mV/°C），阀控式(AGM)推荐-3 mV/°C，"
            "相差不超过1 mV/°C；0 °C时每节2.3751 V超出2.325～2.375 V，40 °C时每节2.221 V在"
            "2.205～2.255 V内（窗口按推荐系数移动）：需另加温度补偿（调整基准的热敏网络）");
}

}  // namespace
}  // namespace advisor
