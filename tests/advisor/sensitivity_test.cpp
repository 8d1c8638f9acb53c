// The normalized sensitivities against central finite differences of the
// relations, and against the figures worked out by hand for the worked
// example.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>

#include "advisor/advisor.h"
#include "advisor/parts.h"
#include "advisor/relations.h"
#include "test_support.h"

namespace advisor {
namespace {

using detail::Parts;

engine::DesignState Picks(float rs1, float rs2, float rs3, float rs4) {
  engine::DesignState s = testing_support::WorkedPicks();
  s.pFRS1 = rs1;
  s.pFRS2 = rs2;
  s.pFRS3 = rs3;
  s.pFRS4 = rs4;
  return s;
}

// The columns as the table orders them, each naming its part.
constexpr std::array<double Parts::*, 10> kColumns{
    &Parts::rs1, &Parts::rs2,   &Parts::rs3,   &Parts::rs4,  &Parts::rg1,
    &Parts::rg2, &Parts::rovc1, &Parts::rovc2, &Parts::rset, &Parts::rs};
constexpr std::array<const char*, 10> kColumnNames{"RS1", "RS2",   "RS3",   "RS4",  "RG1",
                                                   "RG2", "ROVC1", "ROVC2", "RSET", "RS"};
constexpr std::array<const char*, 6> kRowNames{"Vch", "Voc", "Vf", "Itc", "Ioct", "Ibulk"};

// The rows as the table orders them, written from the relations.
const std::array<std::function<double(const Parts&)>, 6> kRelations{
    [](const Parts& p) {
      const double rp = p.rs3 * p.rs4 / (p.rs3 + p.rs4);
      return p.ref * (p.rs1 + p.rs2 + rp) / (p.rs2 + rp);
    },
    [](const Parts& p) {
      const double rp = p.rs3 * p.rs4 / (p.rs3 + p.rs4);
      return p.ref * (p.rs1 + p.rs2 + rp) / rp;
    },
    [](const Parts& p) { return p.ref * (p.rs1 + p.rs2 + p.rs3) / p.rs3; },
    [](const Parts& p) { return 0.115 / p.rset * p.rg1 / 5 / p.rs * 1000; },
    [](const Parts& p) { return p.rovc1 / 1.852 / p.rs / p.rovc2; },
    [](const Parts& p) { return p.rg1 / p.rg2 / p.rs / 1.852; },
};

// (ln y(R (1 + h)) - ln y(R (1 - h))) / (ln(1 + h) - ln(1 - h)): its error is
// of order h^2, about 1e-10 here, far below the tolerance of the comparison.
double CentralDifference(const Parts& at, std::size_t row, std::size_t column) {
  const double h = 1e-5;
  Parts up = at, down = at;
  up.*kColumns[column] *= 1 + h;
  down.*kColumns[column] *= 1 - h;
  return (std::log(std::fabs(kRelations[row](up))) - std::log(std::fabs(kRelations[row](down)))) /
         (std::log1p(h) - std::log1p(-h));
}

TEST(Sensitivity, EveryEntryIsTheCentralDifferenceOfItsRelation) {
  struct Row {
    const char* name;
    engine::DesignState design;
  };
  // clang-format off
  const std::array<Row, 5> designs{{
      {"the worked example",              Picks(51, 4.7f, 11, 120)},
      {"RS4 smaller than RS3",            Picks(51, 4.7f, 30, 12)},
      {"RS2 larger than RS1",             Picks(5.1f, 47, 11, 120)},
      {"a 48 V divider in megohms",       Picks(2200, 100, 91, 1000)},
      {"a negative pick still agrees",    Picks(51, -4.7f, 11, 120)},
  }};
  // clang-format on
  for (const Row& d : designs) {
    const SensitivityTable t = Sensitivity(d.design);
    const Parts at = detail::ChosenParts(d.design);
    for (std::size_t row = 0; row < 6; ++row) {
      for (std::size_t column = 0; column < 10; ++column) {
        EXPECT_NEAR(t[row][column], CentralDifference(at, row, column), 1e-7)
            << d.name << ": " << kRowNames[row] << " by " << kColumnNames[column];
      }
    }
  }
}

// Scaling the whole divider leaves its ratios, so each voltage's
// sensitivities to RS1 ... RS4 sum to zero (Euler's theorem for a function
// homogeneous of degree zero).
TEST(Sensitivity, AVoltagesDividerEntriesSumToZero) {
  for (const engine::DesignState& s : {Picks(51, 4.7f, 11, 120), Picks(2200, 100, 91, 1000)}) {
    const SensitivityTable t = Sensitivity(s);
    for (std::size_t row = 0; row < 3; ++row) {
      EXPECT_NEAR(t[row][0] + t[row][1] + t[row][2] + t[row][3], 0.0, 1e-15) << kRowNames[row];
    }
  }
}

// The worked example's picks, RS1 51, RS2 4.7, RS3 11, RS4 120, by hand:
// RP = 1320/131 = 10.076, RS1 + RS2 + RP = 65.776, RS2 + RP = 14.776,
// RS1 + RS2 + RS3 = 66.7.
TEST(Sensitivity, TheWorkedExampleByHand) {
  const SensitivityTable t = Sensitivity(Picks(51, 4.7f, 11, 120));
  struct Entry {
    std::size_t row, column;
    double want;
  };
  // clang-format off
  constexpr std::array<Entry, 14> kEntries{{
      {2, 0,  51 / 66.7},                     // Vf by RS1: +0.765
      {2, 1,  4.7 / 66.7},                    // Vf by RS2: +0.070
      {2, 2, -55.7 / 66.7},                   // Vf by RS3: -0.835
      {2, 3,  0},                             // Vf by RS4: none
      {1, 0,  51 / 65.776},                   // Voc by RS1: +0.775
      {1, 2, -55.7 / 65.776 * 120 / 131},     // Voc by RS3: -0.776
      {1, 3, -55.7 / 65.776 * 11 / 131},      // Voc by RS4: -0.071
      {0, 1,  4.7 / 65.776 - 4.7 / 14.776},   // Vch by RS2: -0.247
      {3, 8, -1},                             // Itc by RSET
      {3, 4,  1},                             // Itc by RG1
      {4, 7, -1},                             // Ioct by ROVC2
      {5, 5, -1},                             // Ibulk by RG2
      {5, 9, -1},                             // Ibulk by RS
      {4, 4,  0},                             // Ioct by RG1: none
  }};
  // clang-format on
  for (const Entry& e : kEntries) {
    EXPECT_NEAR(t[e.row][e.column], e.want, 5e-4)
        << kRowNames[e.row] << " by " << kColumnNames[e.column];
  }
}

}  // namespace
}  // namespace advisor
