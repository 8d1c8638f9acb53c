#include "engine/setpoints.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/design_state.h"
#include "test_support.h"

namespace engine {
namespace {

using testing_support::Bits;
using testing_support::Displays;
using testing_support::Texts;

TEST(DesignRecord, StartsWithTheDefaultPercentagesAndZeroElsewhere) {
  // Start the expectation from all-zero bytes, so a wrong default shows.
  DesignState expected;
  const std::array<unsigned char, sizeof(DesignState)> zeros{};
  std::memcpy(&expected, zeros.data(), sizeof expected);
  expected.perVoc = 125;
  expected.perVf = 117;
  expected.perVch = 85;
  expected.perIoct = 2;
  expected.perItc = 0.4f;
  expected.perIbulk = 20;
  EXPECT_EQ(DesignState{}, expected);
}

struct BatteryCase {
  const char* name;
  bool voltage;  // SetBatteryVoltage, else SetBatteryCapacity
  double value;
  std::vector<float> absolutes;  // in display order
  std::vector<std::string> texts;
};

class BatteryWorkedExamples : public testing::TestWithParam<BatteryCase> {};

TEST_P(BatteryWorkedExamples, RefreshTheGroupInOrder) {
  const BatteryCase& c = GetParam();
  DesignState s;
  const DisplayUpdates u =
      c.voltage ? SetBatteryVoltage(s, c.value) : SetBatteryCapacity(s, c.value);
  const std::vector<std::string> voltageDisplays{"VchInitVal", "VchInitPer", "VocInitVal",
                                                 "VocInitPer", "VfInitVal",  "VfInitPer"};
  const std::vector<std::string> capacityDisplays{"ItcInitVal",  "ItcInitPer",   "IoctInitVal",
                                                  "IoctInitPer", "IbulkInitVal", "IbulkInitPer"};
  EXPECT_EQ(Displays(u), c.voltage ? voltageDisplays : capacityDisplays);
  EXPECT_EQ(Texts(u), c.texts);
  const std::vector<float> stored = c.voltage ? std::vector<float>{s.pVch, s.pVoc, s.pVf}
                                              : std::vector<float>{s.pItc, s.pIoct, s.pIbulk};
  ASSERT_EQ(stored.size(), c.absolutes.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(Bits(stored[i]), Bits(c.absolutes[i])) << "set-point " << i << ": " << stored[i];
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DefaultPercentages, BatteryWorkedExamples,
    testing::Values(
        BatteryCase{"Volts12",    true,  12, {10.2f, 15.0f, 14.04f}, {"10.2", "85", "15.0", "125", "14.0", "117"}},
        BatteryCase{"Volts76",    true,  76, {64.6f, 95.0f, 88.92f}, {"64.6", "85", "95.0", "125", "88.9", "117"}},
        BatteryCase{"Volts48",    true,  48, {40.8f, 60.0f, 56.16f}, {"40.8", "85", "60.0", "125", "56.2", "117"}},
        BatteryCase{"AmpHours12", false, 12, {48.0f, 0.24f, 2.4f},   {"48", "0.4", "0.24", "2", "2.40", "20"}},
        BatteryCase{"AmpHours6",  false, 6,  {24.0f, 0.12f, 1.2f},   {"24", "0.4", "0.12", "2", "1.20", "20"}}),
    [](const testing::TestParamInfo<BatteryCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(BatteryValues, RoundHalvesToEven) {
  DesignState s;
  SetBatteryVoltage(s, 12.5);
  EXPECT_EQ(s.pVRALV, 12);
  SetBatteryVoltage(s, 13.5);
  EXPECT_EQ(s.pVRALV, 14);
  SetBatteryCapacity(s, 6.5);
  EXPECT_EQ(s.pVRALAH, 6);
}

TEST(BatteryValues, EachGroupLeavesTheOtherAlone) {
  DesignState s;
  SetBatteryVoltage(s, 12);
  SetBatteryCapacity(s, 12);
  DesignState expected = s;
  SetBatteryVoltage(s, 24);
  expected.pVRALV = 24;
  expected.pVch = 20.4f;
  expected.pVoc = 30.0f;
  expected.pVf = 28.08f;
  EXPECT_EQ(s, expected);

  SetBatteryCapacity(s, 6);
  expected.pVRALAH = 6;
  expected.pItc = 24.0f;
  expected.pIoct = 0.12f;
  expected.pIbulk = 1.2f;
  EXPECT_EQ(s, expected);
}

struct PercentCase {
  const char* name;
  std::int16_t volts;
  std::int16_t ampHours;
  Setpoint setpoint;
  double value;
  float storedPercent;
  float storedAbsolute;
  std::vector<DisplayUpdate> updates;
};

class PercentEdits : public testing::TestWithParam<PercentCase> {};

TEST_P(PercentEdits, StoreTheRoundedPercentAndItsAbsoluteValue) {
  const PercentCase& c = GetParam();
  DesignState s;
  s.pVRALV = c.volts;
  s.pVRALAH = c.ampHours;
  const DisplayUpdates u = SetSetpointPercent(s, c.setpoint, c.value);
  EXPECT_EQ(u, c.updates);
  const auto [percent, absolute] = [&]() -> std::pair<float, float> {
    switch (c.setpoint) {
      case Setpoint::Vch:
        return {s.perVch, s.pVch};
      case Setpoint::Voc:
        return {s.perVoc, s.pVoc};
      case Setpoint::Vf:
        return {s.perVf, s.pVf};
      case Setpoint::Itc:
        return {s.perItc, s.pItc};
      case Setpoint::Ioct:
        return {s.perIoct, s.pIoct};
      case Setpoint::Ibulk:
        return {s.perIbulk, s.pIbulk};
    }
    return {0, 0};
  }();
  EXPECT_EQ(Bits(percent), Bits(c.storedPercent)) << percent;
  EXPECT_EQ(Bits(absolute), Bits(c.storedAbsolute)) << absolute;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, PercentEdits,
    testing::Values(
        PercentCase{"BeforeAnyBattery",            0,  0,  Setpoint::Vch,   90,           90.0f,  0.0f,        {{"VchInitVal", "0.0"},    {"VchInitPer", "90"}}},
        PercentCase{"ItcDividesBeforeMultiplying", 12, 12, Setpoint::Itc,   0.47,         0.47f,  56.4f,       {{"ItcInitVal", "56"},     {"ItcInitPer", "0.5"}}},
        PercentCase{"NegativeKeepsItsSign",        12, 12, Setpoint::Vch,   -5,           -5.0f,  -0.6f,       {{"VchInitVal", "-0.6"},   {"VchInitPer", "-5"}}},
        // The shown percentage has fewer digits than the stored one; the
        // field reads it back, which is the window's part.
        PercentCase{"ShowsFewerDigitsThanStored",  12, 12, Setpoint::Vch,   85.7,         85.7f,  10.2839994f, {{"VchInitVal", "10.3"},   {"VchInitPer", "86"}}},
        PercentCase{"PastedItcRereadAsShown",      12, 12, Setpoint::Itc,   0.5,          0.5f,   60.0f,       {{"ItcInitVal", "60"},     {"ItcInitPer", "0.5"}}},
        PercentCase{"EmptiedItc",                  12, 12, Setpoint::Itc,   0,            0.0f,   0.0f,        {{"ItcInitVal", "0"},      {"ItcInitPer", "0.0"}}},
        PercentCase{"Ioct",                        12, 12, Setpoint::Ioct,  3,            3.0f,   0.36f,       {{"IoctInitVal", "0.36"},  {"IoctInitPer", "3"}}},
        PercentCase{"Ibulk",                       12, 6,  Setpoint::Ibulk, 25,           25.0f,  1.5f,        {{"IbulkInitVal", "1.50"}, {"IbulkInitPer", "25"}}},
        PercentCase{"Voc",                         24, 12, Setpoint::Voc,   120,          120.0f, 28.8f,       {{"VocInitVal", "28.8"},   {"VocInitPer", "120"}}},
        PercentCase{"Vf",                          6,  12, Setpoint::Vf,    115,          115.0f, 6.9f,        {{"VfInitVal", "6.9"},     {"VfInitPer", "115"}}},
        // Rounded to single before the refresh reads it back.
        PercentCase{"RefreshReadsTheStoredSingle", 12, 12, Setpoint::Voc,   125.00000001, 125.0f, 15.0f,       {{"VocInitVal", "15.0"},   {"VocInitPer", "125"}}}),
    [](const testing::TestParamInfo<PercentCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(PercentEdits, TouchOnlyTheirOwnPercentAndAbsoluteValue) {
  DesignState s;
  SetBatteryVoltage(s, 12);
  SetBatteryCapacity(s, 12);
  DesignState expected = s;
  SetSetpointPercent(s, Setpoint::Ioct, 4);
  expected.perIoct = 4;
  expected.pIoct = 0.48f;
  EXPECT_EQ(s, expected);
}

TEST(UnstorableValues, ChangeNothingAndYieldNoUpdates) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    DisplayUpdates (*apply)(DesignState&);
  };
  // clang-format off
  const Case cases[] = {
      {"VoltageAboveInt16",            [](DesignState& s) { return SetBatteryVoltage(s, 40000); }},
      {"VoltageBelowInt16",            [](DesignState& s) { return SetBatteryVoltage(s, -32769); }},
      {"VoltageRoundingOutOfRange",    [](DesignState& s) { return SetBatteryVoltage(s, 32767.5); }},
      {"VoltageInfinite",              [](DesignState& s) { return SetBatteryVoltage(s, kInf); }},
      {"CapacityNaN",                  [](DesignState& s) { return SetBatteryCapacity(s, std::numeric_limits<double>::quiet_NaN()); }},
      {"PercentAboveSingle",           [](DesignState& s) { return SetSetpointPercent(s, Setpoint::Vch, 1e39); }},
      {"PercentInfinite",              [](DesignState& s) { return SetSetpointPercent(s, Setpoint::Itc, -kInf); }},
      // The percentage fits, its absolute value does not.
      {"AbsoluteAboveSingle",          [](DesignState& s) { return SetSetpointPercent(s, Setpoint::Itc, 3e38); }},
      // A battery value that fits, but makes a stored huge percentage overflow.
      {"BatteryOverflowsAGroupMember", [](DesignState& s) { return SetBatteryVoltage(s, 32767); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignState s;
    s.pVRALV = 12;
    s.pVRALAH = 12;
    s.perVf = 3e38f;  // at 12 V its absolute value, 3.6e37, still fits
    s.pVf = 3.6e37f;
    const DesignState before = s;
    EXPECT_TRUE(c.apply(s).empty());
    EXPECT_EQ(s, before);
  }
}

}  // namespace
}  // namespace engine
