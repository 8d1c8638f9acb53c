#include "engine/network.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/design_state.h"
#include "engine/setpoints.h"
#include "test_support.h"

namespace engine {
namespace {

using testing_support::Bits;
using testing_support::Displays;

// A 12 V, 12 Ah battery with the default percentages and the given resistors
// of the worked example: RP 10 k, RSET 11.5 k, RS 0.1 ohm, ROVC1 10 k.
DesignState WorkedExample() {
  DesignState s;
  SetBatteryVoltage(s, 12);
  SetBatteryCapacity(s, 12);
  s.pRP = 10;
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pROVC1 = 10;
  return s;
}

const DisplayUpdates kDividerUpdates{{"RS2Val", "4.7"},
                                     {"RS1Val", "50.5"},
                                     {"RS3Val", "10.8"},
                                     {"RS4Val", "132.3"},
                                     {"RHVal", "55.2"}};

TEST(Calculate, WorkedExample) {
  DesignState s = WorkedExample();
  const Outcome o = Calculate(s);
  EXPECT_FALSE(o.refusal.has_value());
  DisplayUpdates expected = kDividerUpdates;
  // clang-format off
  expected.insert(expected.end(), {{"RG1Val",   "2.4"},
                                   {"RG2Val",   "5.4"},
                                   {"ROVC2Val", "225.0"}});
  // clang-format on
  EXPECT_EQ(o.updates, expected);
  EXPECT_EQ(Bits(s.pItrck), Bits(0.01f)) << "the single nearest to 0.01";
}

TEST(Calculate, LeavesPicksAchievedValuesAndInputsAlone) {
  DesignState s = WorkedExample();
  s.pFRS1 = 51;
  s.pFRG2 = 5.1f;
  s.pFVch = 9;
  s.perFItc = 0.3f;
  DesignState expected = s;
  Calculate(s);
  expected.pRH = s.pRH;
  expected.pRS1 = s.pRS1;
  expected.pRS2 = s.pRS2;
  expected.pRS3 = s.pRS3;
  expected.pRS4 = s.pRS4;
  expected.pItrck = s.pItrck;
  expected.pRG1 = s.pRG1;
  expected.pRG2 = s.pRG2;
  expected.pROVC2 = s.pROVC2;
  EXPECT_EQ(s, expected);
}

struct RefusalCase {
  const char* name;
  std::function<void(DesignState&)> change;
  const char* refusal;
  bool dividerShown;  // the five divider results stored and shown first
};

constexpr char kRS3EqualsRP[] = "注意：RS3等于RS3//RS4，无法计算RS4（Vf不能等于Voc）";

class CalculateRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(CalculateRefusals, RefuseAtTheFirstFailingTest) {
  const RefusalCase& c = GetParam();
  DesignState s = WorkedExample();
  // What an earlier run left in the current-programming results.
  s.pItrck = 7;
  s.pRG1 = 1;
  s.pRG2 = 2;
  s.pROVC2 = 3;
  c.change(s);
  const DesignState before = s;
  const Outcome o = Calculate(s);
  ASSERT_TRUE(o.refusal.has_value());
  EXPECT_EQ(*o.refusal, c.refusal);
  if (c.dividerShown) {
    EXPECT_EQ(o.updates, kDividerUpdates);
    DesignState expected = before;
    expected.pRH = s.pRH;
    expected.pRS1 = s.pRS1;
    expected.pRS2 = s.pRS2;
    expected.pRS3 = s.pRS3;
    expected.pRS4 = s.pRS4;
    EXPECT_EQ(s, expected) << "only the divider may change";
  } else {
    EXPECT_TRUE(o.updates.empty());
    EXPECT_EQ(s, before);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Order, CalculateRefusals,
    testing::Values(
        RefusalCase{"BatteryVoltageZero",       [](DesignState& s) { SetBatteryVoltage(s, 0); }, "注意：你输入的充电参数为0",         false},
        RefusalCase{"OnlyIoctZero",             [](DesignState& s) { s.pIoct = 0; },             "注意：你输入的充电参数为0",         false},
        RefusalCase{"NegativeZeroCountsAsZero", [](DesignState& s) { s.pVf = -0.0f; },           "注意：你输入的充电参数为0",         false},
        RefusalCase{"AllZeroBeforeRP",          [](DesignState& s) { SetBatteryVoltage(s, 0); SetBatteryCapacity(s, 0); s.pRP = 0; },
                                                                                                 "注意：你输入的充电参数为0",         false},
        RefusalCase{"RPZero",                   [](DesignState& s) { s.pRP = 0; },               "注意：你输入的电阻参数RS3//RS4为0", false},
        RefusalCase{"RPNegativeZero",           [](DesignState& s) { s.pRP = -0.0f; },           "注意：你输入的电阻参数RS3//RS4为0", false},
        // Vf equal to Voc makes RS3 equal RP, where RS4 has no value.
        RefusalCase{"VfEqualsVoc",              [](DesignState& s) { s.pVf = s.pVoc; },          kRS3EqualsRP,                       false},
        RefusalCase{"RPZeroBeforeVfEqualsVoc",  [](DesignState& s) { s.pVf = s.pVoc; s.pRP = 0; }, "注意：你输入的电阻参数RS3//RS4为0", false},
        RefusalCase{"VfEqualsVocBeforeRSET",    [](DesignState& s) { s.pVf = s.pVoc; s.pRSET = 0; }, kRS3EqualsRP,                   false},
        RefusalCase{"RSETZero",                 [](DesignState& s) { s.pRSET = 0; },             "注意：你输入的电阻参数RSET为0",     true},
        RefusalCase{"RSETBeforeRS",             [](DesignState& s) { s.pRSET = 0; s.pRS = 0; },  "注意：你输入的电阻参数RSET为0",     true},
        RefusalCase{"RSZero",                   [](DesignState& s) { s.pRS = 0; },               "注意：你输入的电阻参数RS为0",       true},
        RefusalCase{"ROVC1Zero",                [](DesignState& s) { s.pROVC1 = 0; },            "注意：你输入的电阻参数ROVC1为0",    true},
        // Itrck = 0.115 / RSET does not fit in single: refused after the divider.
        RefusalCase{"ItrckOutOfRange",          [](DesignState& s) { s.pRSET = 1e-40f; },        "注意：计算结果超出范围",            true}),
    [](const testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });
// clang-format on

// The refusal is for RS3 exactly equal to RP as stored: at 120 % for both
// Voc and Vf on a 76 V battery (91.2 V), and at the worked example's Vf
// equal to Voc, RS3 as the design works it out in single is RP itself.
TEST(Calculate, RefusesWhenRS3EqualsTheParallelValue) {
  for (const std::int16_t volts : {std::int16_t{12}, std::int16_t{76}}) {
    DesignState s = WorkedExample();
    SetBatteryVoltage(s, volts);
    SetSetpointPercent(s, Setpoint::Voc, 120);
    SetSetpointPercent(s, Setpoint::Vf, 120);
    const float rh = static_cast<float>(double(s.pVoc) * double(s.pRP) / 2.3 - double(s.pRP));
    const float rs3 = static_cast<float>(double(rh) * 2.3 / (double(s.pVf) - 2.3));
    ASSERT_EQ(Bits(rs3), Bits(s.pRP)) << "the chosen inputs must reach the case at " << volts;
    s.pRS4 = 42;
    const DesignState before = s;
    const Outcome o = Calculate(s);
    ASSERT_TRUE(o.refusal.has_value());
    EXPECT_EQ(*o.refusal, kRS3EqualsRP);
    EXPECT_TRUE(o.updates.empty()) << "nothing shown";
    EXPECT_EQ(s, before) << "nothing stored";
  }
}

TEST(Calculate, RefusesAnOverflowBeforeStoringIt) {
  DesignState s = WorkedExample();
  s.pVch = 1e-45f;  // RS2 divides by it
  const Outcome o = Calculate(s);
  ASSERT_TRUE(o.refusal.has_value());
  EXPECT_EQ(*o.refusal, "注意：计算结果超出范围");
  EXPECT_TRUE(o.updates.empty()) << "the first RH is stored, not shown";
  EXPECT_EQ(s.pRS2, 0.0f);
  EXPECT_NE(s.pRH, 0.0f);
}

struct SignCase {
  const char* name;
  std::function<void(DesignState&)> change;
  std::function<void(const DesignState&)> check;
};

class CalculateSigns : public testing::TestWithParam<SignCase> {};

TEST_P(CalculateSigns, NegativeResultsPassAndShowTheirSign) {
  const SignCase& c = GetParam();
  DesignState s = WorkedExample();
  c.change(s);
  const Outcome o = Calculate(s);
  EXPECT_FALSE(o.refusal.has_value()) << *o.refusal;
  EXPECT_EQ(o.updates.size(), 8u);
  c.check(s);
  for (const DisplayUpdate& u : o.updates) {
    const float* field = u.display == "RS2Val"   ? &s.pRS2
                         : u.display == "RS1Val" ? &s.pRS1
                         : u.display == "RS3Val" ? &s.pRS3
                         : u.display == "RS4Val" ? &s.pRS4
                         : u.display == "RHVal"  ? &s.pRH
                         : u.display == "RG1Val" ? &s.pRG1
                         : u.display == "RG2Val" ? &s.pRG2
                                                 : &s.pROVC2;
    if (*field < -0.05f) {
      EXPECT_EQ(u.text.front(), '-') << u.display << " " << u.text;
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Order, CalculateSigns,
    testing::Values(
        SignCase{"VchAboveVoc",       [](DesignState& s) { s.pVch = 16; }, [](const DesignState& s) { EXPECT_LT(s.pRS2, 0); EXPECT_GT(s.pRS1, s.pRH); }},
        SignCase{"VfAboveVoc",        [](DesignState& s) { s.pVf = 16; },  [](const DesignState& s) { EXPECT_LT(s.pRS3, s.pRP); EXPECT_LT(s.pRS4, 0); }},
        SignCase{"VfBelowReference",  [](DesignState& s) { s.pVf = 2; },   [](const DesignState& s) { EXPECT_LT(s.pRS3, 0); }},
        SignCase{"VocBelowReference", [](DesignState& s) { s.pVoc = 2; s.pVch = 1.5f; }, [](const DesignState& s) {
                   // RH = Voc x RP / 2.3 - RP < 0, so RS1 = RH - RS2 and
                   // RS3, both scaled from RH, come out negative too.
                   EXPECT_LT(s.pRH, 0);
                   EXPECT_LT(s.pRS1, 0);
                   EXPECT_LT(s.pRS3, 0);
                 }}),
    [](const testing::TestParamInfo<SignCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(Calculate, NegativeSenseResistor) {
  DesignState s = WorkedExample();
  s.pRS = -0.1f;
  const Outcome o = Calculate(s);
  EXPECT_FALSE(o.refusal.has_value());
  ASSERT_EQ(o.updates.size(), 8u);
  EXPECT_EQ(o.updates[5], (DisplayUpdate{"RG1Val", "-2.4"}));
  EXPECT_EQ(o.updates[6], (DisplayUpdate{"RG2Val", "5.4"}));
  EXPECT_EQ(o.updates[7], (DisplayUpdate{"ROVC2Val", "-225.0"}));
}

// The worked example after a successful Calculate, with picks applied.
DesignState Picked(float rs1, float rs2, float rs3, float rs4, float rg1, float rg2, float rovc2) {
  DesignState s = WorkedExample();
  Calculate(s);
  s.pFRS1 = rs1;
  s.pFRS2 = rs2;
  s.pFRS3 = rs3;
  s.pFRS4 = rs4;
  s.pFRG1 = rg1;
  s.pFRG2 = rg2;
  s.pFROVC2 = rovc2;
  return s;
}

TEST(Reverse, WorkedExample) {
  DesignState s = Picked(51, 4.7f, 11, 120, 2, 5.1f, 220);
  const Outcome o = Reverse(s);
  EXPECT_FALSE(o.refusal.has_value());
  // clang-format off
  const DisplayUpdates expected{
      {"RHFinalVal",    "55.7"},
      {"RPFinalVal",    "10.1"},
      {"VchFinalVal",   "10.2"},
      {"VocFinalVal",   "15.0"},
      {"VfFinalVal",    "13.9"},
      {"ItcFinalVal",   "40.0"},
      {"IbulkFinalVal", "2.1"},
      {"IoctFinalVal",  "0.2"},
      {"VchFinalPer",   "85"},
      {"VfFinalPer",    "116"},
      {"VocFinalPer",   "125"},
      {"IoctFinalPer",  "2"},
      {"ItcFinalPer",   "0.3"},
      {"IbulkFinalPer", "18"}};
  // clang-format on
  EXPECT_EQ(o.updates, expected);
}

TEST(Reverse, TheComputedValuesGiveBackTheRequestedPercentages) {
  DesignState s = Picked(50.5f, 4.7f, 10.8f, 132.3f, 2.4f, 5.4f, 225.0f);
  const Outcome o = Reverse(s);
  ASSERT_FALSE(o.refusal.has_value());
  ASSERT_EQ(o.updates.size(), 14u);
  const DisplayUpdates percentages(o.updates.begin() + 8, o.updates.end());
  EXPECT_EQ(percentages, (DisplayUpdates{{"VchFinalPer", "85"},
                                         {"VfFinalPer", "117"},
                                         {"VocFinalPer", "125"},
                                         {"IoctFinalPer", "2"},
                                         {"ItcFinalPer", "0.4"},
                                         {"IbulkFinalPer", "20"}}));
}

struct ReverseRefusalCase {
  const char* name;
  std::function<void(DesignState&)> change;
  const char* refusal;
};

class ReverseRefusals : public testing::TestWithParam<ReverseRefusalCase> {};

TEST_P(ReverseRefusals, ChangeNothing) {
  const ReverseRefusalCase& c = GetParam();
  DesignState s = Picked(51, 4.7f, 11, 120, 2, 5.1f, 220);
  Reverse(s);  // an earlier success whose results must stay
  c.change(s);
  const DesignState before = s;
  const Outcome o = Reverse(s);
  ASSERT_TRUE(o.refusal.has_value());
  EXPECT_EQ(*o.refusal, c.refusal);
  EXPECT_TRUE(o.updates.empty());
  EXPECT_EQ(s, before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Order, ReverseRefusals,
    testing::Values(
        ReverseRefusalCase{"RS2AndRG1Empty",          [](DesignState& s) { s.pFRS2 = 0; s.pFRG1 = 0; },                  "注意：你调整的RSn电阻值为0"},
        ReverseRefusalCase{"RS4NegativeZero",         [](DesignState& s) { s.pFRS4 = -0.0f; },                           "注意：你调整的RSn电阻值为0"},
        ReverseRefusalCase{"RG1Empty",                [](DesignState& s) { s.pFRG1 = 0; },                               "注意：你调整的RGn电阻值为0"},
        ReverseRefusalCase{"RG2BeforeROVC2",          [](DesignState& s) { s.pFRG2 = 0; s.pFROVC2 = 0; },                "注意：你调整的RGn电阻值为0"},
        ReverseRefusalCase{"ROVC2Empty",              [](DesignState& s) { s.pFROVC2 = 0; },                             "注意：你调整的电阻值ROVC2为0"},
        // RS4 = -RS3: the parallel value has a zero denominator.
        ReverseRefusalCase{"ParallelDenominatorZero", [](DesignState& s) { s.pFRS4 = -s.pFRS3; },                        "注意：你调整的电阻值无法计算"},
        // RS3 = RS4 = 20 gives RP 10; RS2 = -10 makes RS2 + RP zero.
        ReverseRefusalCase{"VchDenominatorZero",      [](DesignState& s) { s.pFRS3 = 20; s.pFRS4 = 20; s.pFRS2 = -10; }, "注意：你调整的电阻值无法计算"},
        // Late in the run: nothing before it may be stored either.
        ReverseRefusalCase{"CurrentOutOfRange",       [](DesignState& s) { s.pFRG2 = 1e-45f; },                          "注意：你调整的电阻值无法计算"}),
    [](const testing::TestParamInfo<ReverseRefusalCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(Reverse, ANewPickChangesWhatDependsOnIt) {
  DesignState s = Picked(51, 4.7f, 11, 120, 2, 5.1f, 220);
  const Outcome first = Reverse(s);
  s.pFRG2 = 4.7f;
  const Outcome second = Reverse(s);
  ASSERT_EQ(first.updates.size(), 14u);
  ASSERT_EQ(second.updates.size(), 14u);
  for (std::size_t i = 0; i < 14; ++i) {
    const std::string& display = first.updates[i].display;
    SCOPED_TRACE(display);
    EXPECT_EQ(second.updates[i].display, display);
    if (display == "IbulkFinalVal" || display == "IbulkFinalPer") {
      EXPECT_NE(second.updates[i].text, first.updates[i].text);
    } else {
      EXPECT_EQ(second.updates[i].text, first.updates[i].text);
    }
  }
  EXPECT_EQ(second.updates[6].text, "2.3");  // 2 / 4.7 / 0.1 / 1.852
  EXPECT_EQ(second.updates[13].text, "19");
}

}  // namespace
}  // namespace engine
