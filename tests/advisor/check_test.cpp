#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "engine/engine.h"

namespace advisor {
namespace {

const std::vector<std::string> kIds{
    "order",          "current-order", "bulk-rate", "float-per-cell", "overcharge-per-cell",
    "float-accuracy", "sense",         "divider"};

// A sound 12 V, 12 Ah design, back-calculated by the engine: Vf requested
// 114 % (13.68 V, 2.28 V per cell), picks RS1 45, RS2 4.5, RS3 10, RS4 100
// (Vf 13.685 V, Voc 14.82 V = 2.47 V per cell), RG1 2.4, RG2 5.4, ROVC2 225
// with RSET 11.5, RS 0.1, ROVC1 10 (Itc 48 mA, Ioct 0.24 A, Ibulk 2.4 A = 0.2 C).
engine::DesignState Sound() {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  engine::SetBatteryCapacity(s, 12);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, 114);
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pROVC1 = 10;
  s.pFRS1 = 45;
  s.pFRS2 = 4.5f;
  s.pFRS3 = 10;
  s.pFRS4 = 100;
  s.pFRG1 = 2.4f;
  s.pFRG2 = 5.4f;
  s.pFROVC2 = 225;
  EXPECT_FALSE(engine::Reverse(s).refusal.has_value());
  return s;
}

// Resistors 0.1 %, RS 1 %, reference 0.5 %: the sound design's Vf stays within +/-2 %.
const Tolerances kTight{0.001, 0.01, 0.005};

std::vector<std::string> Ids(const std::vector<Finding>& findings) {
  std::vector<std::string> ids;
  for (const Finding& f : findings) ids.push_back(f.id);
  return ids;
}

TEST(Check, AlwaysGivesEveryIdInOrder) {
  engine::DesignState broken = Sound();
  broken.pFVf = 20;
  broken.pFItc = 5000;
  broken.pVRALAH = 0;
  const engine::DesignState fresh;  // nothing entered: nothing to divide by
  for (const engine::DesignState& s : {Sound(), broken, fresh}) {
    EXPECT_EQ(Ids(Check(s, Tolerances{})), kIds);
    EXPECT_EQ(Ids(Check(s, kTight)), kIds);
  }
}

struct CheckCase {
  const char* name;
  std::function<void(engine::DesignState&)> change;
  Tolerances tolerances;
  const char* id;
  Level level;
  const char* says;  // a part of the text
};

class CheckRows : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckRows, FindsWhatTheRowSays) {
  const CheckCase& c = GetParam();
  engine::DesignState s = Sound();
  c.change(s);
  const std::vector<Finding> findings = Check(s, c.tolerances);
  ASSERT_EQ(Ids(findings), kIds);
  for (const Finding& f : findings) {
    EXPECT_EQ(f.text.find('\n'), std::string::npos) << f.id << ": one line";
    EXPECT_FALSE(f.text.empty()) << f.id;
    if (f.id != c.id) continue;
    EXPECT_EQ(f.level, c.level) << f.text;
    EXPECT_NE(f.text.find(c.says), std::string::npos) << f.text;
  }
}

auto Keep = [](engine::DesignState&) {};

// One row per passing and failing design of each check.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckRows,
    testing::Values(
        CheckCase{"OrderOk",               Keep,                                          kTight, "order", Level::Ok, "电压顺序正确"},
        CheckCase{"OrderVfAboveVoc",       [](engine::DesignState& s) { s.pFVf = 15.5f; },  kTight, "order", Level::Warning, "Vf 15.50 V"},
        CheckCase{"OrderVchAboveVf",       [](engine::DesignState& s) { s.pFVch = 14; },    kTight, "order", Level::Warning, "应为Vch < Vf < Voc"},
        CheckCase{"CurrentOrderOk",        Keep,                                          kTight, "current-order", Level::Ok, "Itc 48.0 mA < Ioct 0.240 A < Ibulk 2.400 A"},
        CheckCase{"ItcCountsInMilliamps",  [](engine::DesignState& s) { s.pFItc = 200; },   kTight, "current-order", Level::Ok, "Itc 200.0 mA"},
        CheckCase{"ItcAboveIoct",          [](engine::DesignState& s) { s.pFItc = 300; },   kTight, "current-order", Level::Warning, "电流顺序不对"},
        CheckCase{"IoctAboveIbulk",        [](engine::DesignState& s) { s.pFIoct = 3; },    kTight, "current-order", Level::Warning, "Ioct 3.000 A"},
        CheckCase{"BulkOk",                Keep,                                          kTight, "bulk-rate", Level::Ok, "0.20 C"},
        CheckCase{"BulkAtTheLimit",        [](engine::DesignState& s) { s.pFIbulk = 3.6f; }, kTight, "bulk-rate", Level::Ok, "0.30 C，不超过0.3 C"},
        CheckCase{"BulkAboveTheLimit",     [](engine::DesignState& s) { s.pFIbulk = 3.7f; }, kTight, "bulk-rate", Level::Hint, "降到 3.60 A 以下"},
        CheckCase{"BulkNoCapacity",        [](engine::DesignState& s) { s.pVRALAH = 0; },   kTight, "bulk-rate", Level::Hint, "无法判断"},
        CheckCase{"BulkNegativeCapacity",  [](engine::DesignState& s) { s.pVRALAH = -12; }, kTight, "bulk-rate", Level::Hint, "电池容量为 \u221212 Ah"},
        CheckCase{"FloatOk",               Keep,                                          kTight, "float-per-cell", Level::Ok, "每节 2.281 V（6 节）"},
        CheckCase{"FloatAtTheTop",         [](engine::DesignState& s) { s.pFVf = 13.8f; },  kTight, "float-per-cell", Level::Ok, "2.300 V"},
        CheckCase{"FloatAtTheBottom",      [](engine::DesignState& s) { s.pFVf = 13.5f; },  kTight, "float-per-cell", Level::Ok, "2.250 V"},
        CheckCase{"FloatHigh",             [](engine::DesignState& s) { s.pFVf = 14.04f; }, kTight, "float-per-cell", Level::Hint, "请把Vf调到 13.50～13.80 V"},
        CheckCase{"FloatLow",              [](engine::DesignState& s) { s.pFVf = 13.4f; },  kTight, "float-per-cell", Level::Hint, "2.233 V"},
        CheckCase{"FloatSixVolt",          [](engine::DesignState& s) { s.pVRALV = 6; },    kTight, "float-per-cell", Level::Hint, "（3 节）"},
        CheckCase{"FloatNoVolts",          [](engine::DesignState& s) { s.pVRALV = 0; },    kTight, "float-per-cell", Level::Hint, "无法按节判断"},
        CheckCase{"OverchargeOk",          Keep,                                          kTight, "overcharge-per-cell", Level::Ok, "2.471 V"},
        CheckCase{"OverchargeAtTheTop",    [](engine::DesignState& s) { s.pFVoc = 15; },    kTight, "overcharge-per-cell", Level::Ok, "2.500 V"},
        CheckCase{"OverchargeHigh",        [](engine::DesignState& s) { s.pFVoc = 15.2f; }, kTight, "overcharge-per-cell", Level::Hint, "请把Voc调到 14.40～15.00 V"},
        CheckCase{"OverchargeLow",         [](engine::DesignState& s) { s.pFVoc = 14.2f; }, kTight, "overcharge-per-cell", Level::Hint, "2.367 V"},
        CheckCase{"OverchargeNoVolts",     [](engine::DesignState& s) { s.pVRALV = 0; },    kTight, "overcharge-per-cell", Level::Hint, "无法按节判断过充电压"},
        CheckCase{"AccuracyOk",            Keep,                                          kTight, "float-accuracy", Level::Ok, "在±2%以内"},
        CheckCase{"AccuracyNeedsTenthPercent", Keep,                                      Tolerances{}, "float-accuracy", Level::Warning, "请选用±0.1%或更精密的电阻"},
        CheckCase{"AccuracyNeedsHalfPercent",  Keep,                        Tolerances{0.05, 0.01, 0.005}, "float-accuracy", Level::Warning, "请选用±0.5%或更精密的电阻"},
        CheckCase{"AccuracyReferenceTooLoose", Keep,                        Tolerances{0.001, 0.01, 0.025}, "float-accuracy", Level::Warning, "电阻用到±0.1%也不够"},
        CheckCase{"AccuracyNominalOff",    [](engine::DesignState& s) { s.pFRS3 = 9.1f; },  kTight, "float-accuracy", Level::Warning, "现偏 +8.3%"},
        CheckCase{"AccuracyLowSideOnly",   [](engine::DesignState& s) { s.pFRS3 = 10.2f; }, kTight, "float-accuracy", Level::Warning, "现偏 \u22121.6%"},
        CheckCase{"AccuracyNoRequest",     [](engine::DesignState& s) { s.pVf = 0; },       kTight, "float-accuracy", Level::Hint, "无法判断浮充精度"},
        CheckCase{"Sense",                 Keep,                                          kTight, "sense", Level::Ok, "压降 0.240 V、功耗 0.576 W，请选额定功率不小于 1.15 W"},
        CheckCase{"Divider",               Keep,                                          kTight, "divider", Level::Ok, "浮充电流 0.230 mA（2.3 V/RS3），电池经分压器放电 0.205 mA（12 V/(RH+RP)）"},
        CheckCase{"DividerNoVolts",        [](engine::DesignState& s) { s.pVRALV = 0; },    kTight, "divider", Level::Ok, "无法估算"},
        CheckCase{"DividerNoRs3",          [](engine::DesignState& s) { s.pFRS3 = 0; },     kTight, "divider", Level::Ok, "无法计算分压器电流"}),
    [](const testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });
// clang-format on

// Whole texts, with the numbers worked out by hand.
TEST(Check, WholeTexts) {
  const std::vector<Finding> f = Check(Sound(), kTight);
  // 2.4 A / 12 Ah = 0.2 C.
  EXPECT_EQ(f[2].text, "大电流 2.400 A 为 0.20 C，不超过0.3 C");
  // 13.685 V / 6 = 2.2808 V per cell.
  EXPECT_EQ(f[3].text, "浮充电压每节 2.281 V（6 节），在2.25～2.30 V以内");
  // Vf = 2.3*59.5/10 = 13.685 against 13.68: nominal +0.04 %; the corners
  // 2.3*1.005*(45*1.001 + 4.5*1.001 + 10*0.999)/(10*0.999) = 13.7763 (+0.70 %)
  // and 2.3*0.995*(45*0.999 + 4.5*0.999 + 10*1.001)/(10*1.001) = 13.5939 (-0.63 %).
  EXPECT_EQ(f[5].text, "浮充电压最坏偏差 \u22120.6%…+0.7%（电阻±0.1%、基准±0.5%），在±2%以内");
  // 2.4 A * 0.1 ohm = 0.24 V; 2.4^2 * 0.1 = 0.576 W, twice that 1.152 W.
  EXPECT_EQ(f[6].text,
            "检流电阻RS 0.1 Ω：大电流 2.400 A 时压降 0.240 V、功耗 0.576 W，请选额定功率不小于 "
            "1.15 W 的电阻（两倍余量）");
}

}  // namespace
}  // namespace advisor
