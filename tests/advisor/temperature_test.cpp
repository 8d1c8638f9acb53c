// The set-points over temperature against the reference's straight line, and
// the per-cell float coefficient that results.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "advisor/advisor.h"
#include "test_support.h"

namespace advisor {
namespace {

engine::DesignState WorkedExample(std::int16_t volts) {
  engine::DesignState s = testing_support::WorkedPicks();
  s.pVRALV = volts;
  return s;
}

// The worked example's divider ratios, written from its picks.
const double kRs2 = 4.7f;
const double kRp = 11.0 * 120 / 131;
const double kVchRatio = (51 + kRs2 + kRp) / (kRs2 + kRp);
const double kVocRatio = (51 + kRs2 + kRp) / kRp;
const double kVfRatio = (51 + kRs2 + 11) / 11;

TEST(OverTemperature, EachVoltageIsTheReferencesLineTimesItsRatio) {
  struct Row {
    double celsius;
    double reference;  // 2.3 - 0.0039 * (T - 25), by hand
  };
  // clang-format off
  constexpr std::array<Row, 5> kRows{{
      { 0, 2.3975},
      {10, 2.3585},
      {25, 2.3},
      {40, 2.2415},
      {50, 2.2025},
  }};
  // clang-format on
  const std::vector<TemperaturePoint> points = OverTemperature(WorkedExample(12), Judgement{});
  ASSERT_EQ(points.size(), kRows.size());
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(row.celsius);
    EXPECT_EQ(points[i].celsius, row.celsius);
    EXPECT_NEAR(points[i].vch, row.reference * kVchRatio, 1e-12);
    EXPECT_NEAR(points[i].voc, row.reference * kVocRatio, 1e-12);
    EXPECT_NEAR(points[i].vf, row.reference * kVfRatio, 1e-12);
  }
  // At 25 degC the back-calculation's own values: Vf 13.946 V of 2.3 * 66.7 / 11.
  EXPECT_NEAR(points[2].vf, 13.946, 5e-4);
}

// The slope is the designer's (a different thermistor network): flat, rising,
// and the default all follow it, and only the voltages move.
TEST(OverTemperature, FollowsTheGivenSlope) {
  // clang-format off
  constexpr std::array<double, 3> kSlopes{0.0, 0.001, -0.0039};
  // clang-format on
  for (double slope : kSlopes) {
    SCOPED_TRACE(slope);
    Judgement j;
    j.referenceSlope = slope;
    const std::vector<TemperaturePoint> points = OverTemperature(WorkedExample(24), j);
    ASSERT_EQ(points.size(), 5u);
    const TemperaturePoint& basis = points[2];
    for (const TemperaturePoint& p : points) {
      const double scale = (2.3 + slope * (p.celsius - 25)) / 2.3;
      EXPECT_NEAR(p.vf, basis.vf * scale, 1e-12);
      EXPECT_NEAR(p.voc, basis.voc * scale, 1e-12);
      EXPECT_NEAR(p.vch, basis.vch * scale, 1e-12);
    }
  }
}

TEST(CellCoefficient, IsTheFloatVoltagesSlopePerCell) {
  struct Row {
    const char* name;
    std::int16_t volts;
    double slope;
    double want;  // slope * Vf ratio / cells
  };
  // clang-format off
  const std::array<Row, 5> kRows{{
      {"12 V, the chip's -3.9 mV/degC",   12, -0.0039, -0.0039 * kVfRatio / 6},
      {"24 V halves it per cell",         24, -0.0039, -0.0039 * kVfRatio / 12},
      {"5 V counts three cells",           5, -0.0039, -0.0039 * kVfRatio / 3},
      {"1 V counts one cell",              1, -0.0039, -0.0039 * kVfRatio / 1},
      {"a flat reference",                12,  0.0,     0.0},
  }};
  // clang-format on
  for (const Row& row : kRows) {
    Judgement j;
    j.referenceSlope = row.slope;
    EXPECT_NEAR(CellCoefficient(WorkedExample(row.volts), j), row.want, 1e-15) << row.name;
  }
  // The same slope as the temperature table's ends give.
  const std::vector<TemperaturePoint> points = OverTemperature(WorkedExample(12), Judgement{});
  EXPECT_NEAR(CellCoefficient(WorkedExample(12), Judgement{}),
              (points[4].vf - points[0].vf) / 50 / 6, 1e-15);
}

TEST(CellCoefficient, IsNotANumberWithoutAWholeCell) {
  EXPECT_TRUE(std::isnan(CellCoefficient(WorkedExample(0), Judgement{})));
}

}  // namespace
}  // namespace advisor
