// The chemistry presets and the cell count every per-cell figure rests on.

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "advisor/advisor.h"
#include "advisor/cells.h"

namespace {

using advisor::Chemistry;
using advisor::DataOf;

struct CellRow {
  const char* name;
  double volts;
  long cells;
};

// clang-format off
constexpr std::array<CellRow, 10> kCellRows{{
    {"twelve volts",                 12, 6},
    {"twenty-four volts",            24, 12},
    {"forty-eight volts",            48, 24},
    {"one cell",                      2, 1},
    {"half a cell rounds up",         1, 1},
    {"just under half a cell",     0.99, 0},
    {"no battery",                    0, 0},
    {"odd volts: half rounds up",     5, 3},
    {"odd volts: 3 V is two cells",   3, 2},
    {"just under a half: 4.99 V",  4.99, 2},
}};
// clang-format on

TEST(Cells, RoundBatteryVoltsOverTwo) {
  for (const CellRow& row : kCellRows) {
    EXPECT_EQ(advisor::detail::CellsOf(row.volts), row.cells) << row.name;
  }
}

TEST(Chemistry, AgmIsTheDefaultWithTheSealedMakersFigures) {
  const advisor::ChemistryData& agm = DataOf(advisor::Judgement{}.chemistry);
  EXPECT_EQ(std::string_view(agm.name), "阀控式(AGM)");
  EXPECT_EQ(agm.floatCell.low, 2.25);
  EXPECT_EQ(agm.floatCell.high, 2.30);
  EXPECT_EQ(agm.overchargeCell.low, 2.40);
  EXPECT_EQ(agm.overchargeCell.high, 2.50);
  EXPECT_EQ(agm.bulkRateMax, 0.3);
}

// What makes a preset usable at all, whatever its maker's figures: each
// window is a range, charging starts below the float level and the float level
// is below the over-charge level, a positive bulk limit, and a coefficient
// that lowers the voltage as it warms, within the few mV/degC per cell the
// makers ask.
TEST(Chemistry, EveryPresetIsAConsistentChargingProfile) {
  struct Row {
    Chemistry chemistry;
    const char* name;
  };
  // clang-format off
  constexpr std::array<Row, 3> kRows{{
      {Chemistry::Agm,     "阀控式(AGM)"},
      {Chemistry::Gel,     "胶体"},
      {Chemistry::Flooded, "富液式"},
  }};
  // clang-format on
  for (const Row& row : kRows) {
    const advisor::ChemistryData& d = DataOf(row.chemistry);
    SCOPED_TRACE(row.name);
    EXPECT_EQ(std::string_view(d.name), row.name);
    EXPECT_LT(d.chargeEnableCell.low, d.chargeEnableCell.high);
    EXPECT_LT(d.floatCell.low, d.floatCell.high);
    EXPECT_LT(d.overchargeCell.low, d.overchargeCell.high);
    EXPECT_LT(d.chargeEnableCell.high, d.floatCell.low);
    EXPECT_LT(d.floatCell.high, d.overchargeCell.low);
    EXPECT_GT(d.bulkRateMax, 0.0);
    EXPECT_LE(d.bulkRateMax, 0.5);
    EXPECT_LE(d.cellCoefficient, -0.002);
    EXPECT_GE(d.cellCoefficient, -0.006);
  }
}

// The chip trickles up to about 1.7 V per cell (its data sheet's typical
// level), so the default request, 85 % of a 12 V battery, starts bulk charging
// inside every preset's window.
TEST(Chemistry, TheDataSheetsTypicalChargeEnableLiesInsideEveryWindow) {
  for (Chemistry c : {Chemistry::Agm, Chemistry::Gel, Chemistry::Flooded}) {
    const advisor::Window w = DataOf(c).chargeEnableCell;
    const double perCell = 12 * 0.85 / 6;
    EXPECT_LE(w.low, perCell) << DataOf(c).name;
    EXPECT_GE(w.high, perCell) << DataOf(c).name;
  }
}

}  // namespace
