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

TEST(Chemistry, AgmIsTheDefault) {
  EXPECT_EQ(advisor::Judgement{}.chemistry, Chemistry::Agm);
}

// Every preset's figures at 25 degC as its makers give them (chemistry.cpp
// names the sources); AGM's over-charge window is Yuasa's 2.40-2.50 at 20 degC
// moved by -3 mV per cell per degC over 5 degC.
struct FigureRow {
  Chemistry chemistry;
  double floatLow, floatHigh, overLow, overHigh, enableLow, enableHigh, bulk, coefficient;
};
// clang-format off
constexpr std::array<FigureRow, 3> kFigureRows{{
    {Chemistry::Agm,     2.25,  2.30,  2.385, 2.485, 1.60, 1.80, 0.25, -0.003},
    {Chemistry::Gel,     2.25,  2.30,  2.35,  2.40,  1.60, 1.80, 0.2,  -0.005},
    {Chemistry::Flooded, 2.175, 2.225, 2.42,  2.52,  1.60, 1.80, 0.2,  -0.005},
}};
// clang-format on

TEST(Chemistry, EveryPresetHasItsMakersFiguresAt25Degrees) {
  for (const FigureRow& row : kFigureRows) {
    const advisor::ChemistryData& d = DataOf(row.chemistry);
    SCOPED_TRACE(d.name);
    EXPECT_EQ(d.floatCell.low, row.floatLow);
    EXPECT_EQ(d.floatCell.high, row.floatHigh);
    EXPECT_EQ(d.overchargeCell.low, row.overLow);
    EXPECT_EQ(d.overchargeCell.high, row.overHigh);
    EXPECT_EQ(d.chargeEnableCell.low, row.enableLow);
    EXPECT_EQ(d.chargeEnableCell.high, row.enableHigh);
    EXPECT_EQ(d.bulkRateMax, row.bulk);
    EXPECT_EQ(d.cellCoefficient, row.coefficient);
  }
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
