// The router of entry: a percentage field's handling of its text, rewrite
// included, each control's reading and storing, and a load shown on a
// freshly opened window's controls.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/inputs.h"
#include "engine/setpoints.h"
#include "test_support.h"

namespace engine {
namespace {

using testing_support::Bits;

struct EnterCase {
  const char* name;
  Setpoint setpoint;
  const char* text;
  float percent;   // stored
  float absolute;  // stored
  DisplayUpdates updates;
};

class EnterPercentText : public testing::TestWithParam<EnterCase> {};

TEST_P(EnterPercentText, StoresWhatTheRewrittenFieldReads) {
  const EnterCase& c = GetParam();
  DesignState s;
  SetBatteryVoltage(s, 12);
  SetBatteryCapacity(s, 12);
  const DisplayUpdates updates = EnterPercent(s, c.setpoint, c.text);
  EXPECT_EQ(updates, c.updates);
  const auto [percent, absolute] = c.setpoint == Setpoint::Vch   ? std::pair{s.perVch, s.pVch}
                                   : c.setpoint == Setpoint::Itc ? std::pair{s.perItc, s.pItc}
                                                                 : std::pair{s.perIoct, s.pIoct};
  EXPECT_EQ(Bits(percent), Bits(c.percent)) << percent;
  EXPECT_EQ(Bits(absolute), Bits(c.absolute)) << absolute;
}

// 12 V and 12 Ah; the value display shows the absolute value of what the
// field is left showing.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields, EnterPercentText,
    testing::Values(
        EnterCase{"InPatternStaysAsTyped",      Setpoint::Vch,  "86",      86.0f, 10.32f, {{"VchInitVal", "10.3"}, {"VchInitPer", "86"}}},
        EnterCase{"FractionRoundsToThePattern", Setpoint::Vch,  "85.6",    86.0f, 10.32f, {{"VchInitVal", "10.3"}, {"VchInitPer", "86"}}},
        EnterCase{"BelowTheHalfRoundsDown",     Setpoint::Vch,  "85.4",    85.0f, 10.2f,  {{"VchInitVal", "10.2"}, {"VchInitPer", "85"}}},
        EnterCase{"HalfRoundsAwayFromZero",     Setpoint::Vch,  "85.5",    86.0f, 10.32f, {{"VchInitVal", "10.3"}, {"VchInitPer", "86"}}},
        EnterCase{"NegativeHalfAwayFromZero",   Setpoint::Vch,  "-0.5",    -1.0f, -0.12f, {{"VchInitVal", "-0.1"}, {"VchInitPer", "-1"}}},
        EnterCase{"LeadingZeroDropped",         Setpoint::Vch,  "085",     85.0f, 10.2f,  {{"VchInitVal", "10.2"}, {"VchInitPer", "85"}}},
        EnterCase{"FullWidthDigits",            Setpoint::Vch,  "８５．６", 86.0f, 10.32f, {{"VchInitVal", "10.3"}, {"VchInitPer", "86"}}},
        EnterCase{"NoNumberStoresZero",         Setpoint::Vch,  "输入8",   0.0f,  0.0f,   {{"VchInitVal", "0.0"},  {"VchInitPer", "0"}}},
        // 0.45f lies just below 0.45, so one decimal shows 0.4.
        EnterCase{"OneDecimalField",            Setpoint::Itc,  "0.45",    0.4f,  48.0f,  {{"ItcInitVal", "48"},   {"ItcInitPer", "0.4"}}},
        EnterCase{"OneDecimalKeepsItsDecimal",  Setpoint::Itc,  "1",       1.0f,  120.0f, {{"ItcInitVal", "120"},  {"ItcInitPer", "1.0"}}},
        EnterCase{"PastedItc",                  Setpoint::Itc,  "0.47",    0.5f,  60.0f,  {{"ItcInitVal", "60"},   {"ItcInitPer", "0.5"}}},
        EnterCase{"WholeCurrentField",          Setpoint::Ioct, "2.5",     3.0f,  0.36f,  {{"IoctInitVal", "0.36"}, {"IoctInitPer", "3"}}}),
    [](const testing::TestParamInfo<EnterCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(EnterPercentText, TooLargeChangesNothing) {
  DesignState s;
  SetBatteryVoltage(s, 12);
  const DesignState before = s;
  EXPECT_TRUE(EnterPercent(s, Setpoint::Vch, "1e39").empty());
  EXPECT_TRUE(s == before);
}

struct RouteCase {
  const char* name;
  const char* control;
  const char* text;
  EntryEvent event;
  std::optional<Entered> entered;
  float DesignState::*field;  // what the entry leaves there
  float value;
};

class EnterRoute : public testing::TestWithParam<RouteCase> {};

// At 12 V and 12 Ah, the default percentages and no resistor entered yet.
TEST_P(EnterRoute, ReadsStoresAndShowsAsTheControlDoes) {
  const RouteCase& c = GetParam();
  DesignState s;
  SetBatteryVoltage(s, 12);
  SetBatteryCapacity(s, 12);
  EXPECT_EQ(Enter(s, c.control, c.text, c.event), c.entered);
  EXPECT_EQ(Bits(s.*c.field), Bits(c.value)) << s.*c.field;
}

using E = EntryEvent;
using U = DisplayUpdates;
const DisplayUpdates k24Volts{{"VchInitVal", "20.4"}, {"VchInitPer", "85"},  {"VocInitVal", "30.0"},
                              {"VocInitPer", "125"},  {"VfInitVal", "28.1"}, {"VfInitPer", "117"}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Controls, EnterRoute,
    testing::Values(
        RouteCase{"TypedPercentKeepsItsText",  "VfInitPer",    "113.7", E::Typing, Entered{false, U{{"VfInitVal", "13.7"}}},                        &DesignState::perVf,  114.0f},
        RouteCase{"ChangedPercentIsRewritten", "VfInitPer",    "113.7", E::Change, Entered{false, U{{"VfInitVal", "13.7"}, {"VfInitPer", "114"}}}, &DesignState::perVf,  114.0f},
        RouteCase{"TypedMinusAloneStoresZero", "VchInitPer",   "-",     E::Typing, Entered{false, U{{"VchInitVal", "0.0"}}},                        &DesignState::perVch, 0.0f},
        RouteCase{"TypedItcRoundsToADecimal",  "ItcInitPer",   "0.45",  E::Typing, Entered{false, U{{"ItcInitVal", "48"}}},                         &DesignState::perItc, 0.4f},
        RouteCase{"TypedFullWidth",            "VchInitPer",   "８５．５", E::Typing, Entered{false, U{{"VchInitVal", "10.3"}}},                    &DesignState::perVch, 86.0f},
        RouteCase{"TypedTooLargeIsRefused",    "VchInitPer",   "1e39",  E::Typing, Entered{true, U{}},                                              &DesignState::perVch, 85.0f},
        RouteCase{"VoltageChangeLenient",      "VBatParaCom",  "24V",   E::Change, Entered{false, k24Volts},                                        &DesignState::pVch,   20.4f},
        RouteCase{"VoltagePickStrict",         "VBatParaCom",  "24V",   E::Pick,   std::nullopt,                                                    &DesignState::pVch,   10.2f},
        RouteCase{"VoltagePickOfAnItem",       "VBatParaCom",  "24",    E::Pick,   Entered{false, k24Volts},                                        &DesignState::pVch,   20.4f},
        RouteCase{"CapacityPickLenient",       "AHBatParaCom", "6Ah",   E::Pick,   Entered{false, U{{"ItcInitVal", "24"}, {"ItcInitPer", "0.4"}, {"IoctInitVal", "0.12"}, {"IoctInitPer", "2"}, {"IbulkInitVal", "1.20"}, {"IbulkInitPer", "20"}}}, &DesignState::pIbulk, 1.2f},
        RouteCase{"BatteryOutOfInt16",         "VBatParaCom",  "40000", E::Change, Entered{true, U{}},                                              &DesignState::pVch,   10.2f},
        RouteCase{"PickTypedLenient",          "RS1FinalVal",  "4.7k",  E::Change, Entered{false, U{}},                                             &DesignState::pFRS1,  4.7f},
        RouteCase{"PickedItemStrict",          "RS1FinalVal",  "4.7k",  E::Pick,   std::nullopt,                                                    &DesignState::pFRS1,  0.0f},
        RouteCase{"GivenResistorPickLenient",  "RPVal",        "10k",   E::Pick,   Entered{false, U{}},                                             &DesignState::pRP,    10.0f},
        RouteCase{"FullWidthResistor",         "RSVal",        "０．１", E::Change, Entered{false, U{}},                                            &DesignState::pRS,    0.1f},
        RouteCase{"ResistorTooLarge",          "RPVal",        "1e40",  E::Change, Entered{true, U{}},                                              &DesignState::pRP,    0.0f},
        RouteCase{"NoNumberStoresZero",        "RSETVal",      "输入",   E::Change, Entered{false, U{}},                                             &DesignState::pRSET,  0.0f},
        RouteCase{"LabelTakesNoEntry",         "VchInitVal",   "5",     E::Change, std::nullopt,                                                    &DesignState::pVch,   10.2f}),
    [](const testing::TestParamInfo<RouteCase>& row) { return std::string(row.param.name); });
// clang-format on

// A load shown in a fresh window: the percentages as their fields read them
// back, the given resistors as their lists read back their general form.
TEST(EnterAsShown, LeavesWhatAFreshWindowsControlsRead) {
  Inputs in;
  in.perVch = 85.6f;
  in.perVoc = 124.5f;
  in.perVf = 117.4f;
  in.perItc = 0.45f;
  in.perIoct = 2.5f;
  in.perIbulk = 19.5f;
  in.pVRALV = 12;
  in.pVRALAH = 12;
  in.pROVC1 = 10.0f;
  in.pRSET = 1.2345678f;  // more digits than the list's general form shows
  in.pRS = 0.1f;
  in.pRP = 30.0f;
  DesignState s;
  const LoadOutcome loaded = LoadInputs(s, in);
  ASSERT_FALSE(loaded.overflow);
  EnterAsShown(s, loaded.updates);

  // clang-format off
  const struct { const char* name; float got, want; } rows[] = {
    {"perVch",   s.perVch,   86.0f},   {"pVch",   s.pVch,   10.32f},
    {"perVoc",   s.perVoc,   125.0f},  {"pVoc",   s.pVoc,   15.0f},
    {"perVf",    s.perVf,    117.0f},  {"pVf",    s.pVf,    14.04f},
    {"perItc",   s.perItc,   0.4f},    {"pItc",   s.pItc,   48.0f},
    {"perIoct",  s.perIoct,  3.0f},    {"pIoct",  s.pIoct,  0.36f},
    {"perIbulk", s.perIbulk, 20.0f},   {"pIbulk", s.pIbulk, 2.4f},
    {"pRSET",    s.pRSET,    1.234568f},
    {"pROVC1",   s.pROVC1,   10.0f},   {"pRS",    s.pRS,    0.1f},   {"pRP", s.pRP, 30.0f},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(Bits(r.got), Bits(r.want)) << r.name << " " << r.got;
  EXPECT_EQ(s.pVRALV, 12);
  EXPECT_EQ(s.pVRALAH, 12);
}

}  // namespace
}  // namespace engine
