#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/search.h"
#include "brute_force.h"
#include "engine/engine.h"
#include "test_support.h"

namespace advisor {
namespace {

using testing_support::BruteDividers;
using testing_support::Design;
using testing_support::SameDividers;
using testing_support::TargetsOf;

constexpr double kFree = std::numeric_limits<double>::infinity();

// Seeded random designs around the defaults, each searched four ways (RP held
// +/-25 % or free, count 1 and 5) and compared bit for bit with the exhaustive
// reference over the table.
TEST(BestDividers, EqualsTheExhaustiveSearchOnRandomDesigns) {
  const std::vector<double> table = SeriesValues(Series::Table);
  const double volts[] = {6, 12, 24, 48};
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> pickVolts(0, 3);
  std::uniform_real_distribution<double> around(-6.0, 6.0);
  std::uniform_real_distribution<double> logRp(std::log(2.0), std::log(200.0));
  for (int design = 0; design < 40; ++design) {
    const engine::DesignState s = Design(volts[pickVolts(rng)], 85 + around(rng), 125 + around(rng),
                                         117 + around(rng), std::exp(logRp(rng)));
    for (const double spread : {0.25, kFree}) {
      SCOPED_TRACE("design " + std::to_string(design) + ", Vch " + std::to_string(s.pVch) +
                   " Voc " + std::to_string(s.pVoc) + " Vf " + std::to_string(s.pVf) + " RP " +
                   std::to_string(s.pRP) + (spread == kFree ? ", RP free" : ", RP held"));
      const std::vector<DividerChoice> want = BruteDividers(table, TargetsOf(s, spread), 5);
      ASSERT_EQ(want.size(), 5u);
      EXPECT_TRUE(SameDividers(BestDividers(s, Series::Table, 5, spread), want));
      EXPECT_TRUE(SameDividers(BestDividers(s, Series::Table, 1, spread), {want[0]}));
    }
  }
}

// Requests no divider can meet (voltages below the 2.3 V reference, Vf above
// Voc, Vch above Voc), where every score is large and the bounds loose: still
// the exhaustive ranking.
TEST(BestDividers, EqualsTheExhaustiveSearchOnRequestsItCannotMeet) {
  const std::vector<double> table = SeriesValues(Series::Table);
  // clang-format off
  const engine::DesignState designs[] = {Design(1, 85, 125, 117, 10), Design(2, 85, 125, 117, 10),
                                         Design(12, 85, 125, 130, 10), Design(12, 130, 125, 117, 47)};
  // clang-format on
  for (const engine::DesignState& s : designs) {
    for (const double spread : {0.25, kFree}) {
      SCOPED_TRACE(std::to_string(s.pVch) + " " + std::to_string(s.pVoc) + " " +
                   std::to_string(s.pVf) + (spread == kFree ? ", RP free" : ", RP held"));
      EXPECT_TRUE(SameDividers(BestDividers(s, Series::Table, 3, spread),
                               BruteDividers(table, TargetsOf(s, spread), 3)));
    }
  }
}

// The same over E24 (120 values, 0.1 k ... 9.1 M) for two designs.
TEST(BestDividers, EqualsTheExhaustiveSearchOverE24) {
  const std::vector<double> e24 = SeriesValues(Series::E24);
  for (const engine::DesignState& s :
       {Design(12, 85, 125, 117, 10), Design(48, 88, 121, 113, 33)}) {
    for (const double spread : {0.25, kFree}) {
      SCOPED_TRACE(std::to_string(s.pVRALV) + (spread == kFree ? " V, RP free" : " V, RP held"));
      EXPECT_TRUE(SameDividers(BestDividers(s, Series::E24, 3, spread),
                               BruteDividers(e24, TargetsOf(s, spread), 3)));
    }
  }
}

// Voc requested below Vch with Vf out of reach, or below Vf with Vch out of
// reach, as the window stores them (the fuzzer found both slow): only the sum
// of the other two scores ranks, and the choices kept lie on the edge of what
// it allows, over a series fine enough to crowd them there.
TEST(BestDividers, VocBelowVchOrVfWithTheThirdOutOfReachEqualsTheExhaustiveSearchOverE12) {
  const std::vector<double> e12 = SeriesValues(Series::E12);
  for (const engine::DesignState& s :
       {Design(61, 85, 37.5, 1e30, 0), Design(61, 85, 37.5, 1e30, 10),
        Design(12, 1e30, 100, 117, 0), Design(12, 1e30, 90, 117, 10)}) {
    for (const double spread : {0.25, kFree}) {
      SCOPED_TRACE(std::to_string(s.pVch) + " V, " + std::to_string(s.pRP) +
                   (spread == kFree ? " k, RP free" : " k, RP held"));
      EXPECT_TRUE(SameDividers(BestDividers(s, Series::E12, 5, spread),
                               BruteDividers(e12, TargetsOf(s, spread), 5)));
    }
  }
}

// The figures the team gave for the ranking by the largest error alone (all
// allowances equal, so the score is that error), over the table with the
// default set-points and pRP = 10 k: the worst set-point error of the best.
// With the default allowances the best gives away no float accuracy to them:
// its Vf error is never larger, and smaller on some.
struct TeamFigure {
  const char* name;
  double volts;
  double spread;
  double percent;  // as stated, to the digits stated
  double digits;   // the rounding unit of the statement, in percent
};

class TeamFigures : public testing::TestWithParam<TeamFigure> {};

constexpr Allowances kEqual{1, 1, 1, 1, 1, 1};

double VfError(const DividerChoice& c, const engine::DesignState& s) {
  return std::fabs(c.vf / s.pVf - 1);
}

TEST_P(TeamFigures, BestErrorMatchesTheStatedFigure) {
  const TeamFigure& f = GetParam();
  const engine::DesignState s = Design(f.volts, 85, 125, 117, 10);
  const std::vector<DividerChoice> brute =
      BruteDividers(SeriesValues(Series::Table), TargetsOf(s, f.spread, kEqual), 1);
  const std::vector<DividerChoice> best = BestDividers(s, Series::Table, 1, f.spread, kEqual);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_TRUE(SameDividers(best, brute));
  EXPECT_NEAR(best[0].error * 100, f.percent, f.digits / 2)
      << "best " << testing::PrintToString(best[0].error * 100) << " %";
  EXPECT_EQ(best[0].score, best[0].error);

  const std::vector<DividerChoice> floatFirst = BestDividers(s, Series::Table, 1, f.spread);
  ASSERT_EQ(floatFirst.size(), 1u);
  EXPECT_LE(VfError(floatFirst[0], s), VfError(best[0], s));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, TeamFigures,
    testing::Values(TeamFigure{"RpHeld12V", 12, 0.25, 0.44, 0.01},
                    TeamFigure{"RpHeld48V", 48, 0.25, 2.3,  0.1},
                    TeamFigure{"RpFree12V", 12, kFree, 0.13, 0.01},
                    TeamFigure{"RpFree48V", 48, kFree, 0.80, 0.01}),
    [](const testing::TestParamInfo<TeamFigure>& row) { return std::string(row.param.name); });
// clang-format on

// The float-first ranking is what it claims on at least one of those designs:
// a strictly smaller Vf error than the largest-error ranking's best.
TEST(BestDividers, FloatFirstRankingTightensVfOnATeamDesign) {
  int tighter = 0;
  for (const double volts : {12.0, 48.0}) {
    for (const double spread : {0.25, kFree}) {
      const engine::DesignState s = Design(volts, 85, 125, 117, 10);
      const auto equal = BestDividers(s, Series::Table, 1, spread, kEqual);
      const auto floatFirst = BestDividers(s, Series::Table, 1, spread);
      tighter += VfError(floatFirst[0], s) < VfError(equal[0], s);
    }
  }
  EXPECT_GT(tighter, 0);
}

// A divider built from four series members is found again, error zero,
// with its achieved values worked out by hand (in fractions):
// RP = 11*120/131 = 10.076335877862595, RH = 51 + 4.7 = 55.7,
// Vch = 2.3*(RH + RP)/(4.7 + RP) = 10.238368548845379,
// Voc = 2.3*(RH + RP)/RP = 15.013946969696971, Vf = 2.3*66.7/11 = 13.946363636363637.
TEST(BestDividers, FindsAnExactDividerWithItsAchievedValues) {
  const detail::DividerRequest request{10.238368548845379, 15.013946969696971, 13.946363636363637};
  const auto best = detail::SearchDividers({120, 51, 11, 4.7}, request, 1);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(std::tie(best[0].rs1, best[0].rs2, best[0].rs3, best[0].rs4),
            std::make_tuple(51.0, 4.7, 11.0, 120.0));
  EXPECT_NEAR(best[0].vch, 10.238368548845379, 1e-12);
  EXPECT_NEAR(best[0].voc, 15.013946969696971, 1e-12);
  EXPECT_NEAR(best[0].vf, 13.946363636363637, 1e-12);
  EXPECT_LT(best[0].error, 1e-14);
}

// A request that one divider meets exactly, where the table also holds the
// same divider scaled by ten (5.1, 1, 3, 6.8 and 51, 10, 30, 68) and so on:
// their errors differ only by rounding, around 1e-16, and the search must
// still rank them exactly as the exhaustive one does.
TEST(BestDividers, KeepsScaledCopiesThatDifferOnlyByRounding) {
  const std::vector<double> table = SeriesValues(Series::Table);
  struct Exact {
    double rs1, rs2, rs3, rs4;
  };
  for (const Exact& e : {Exact{5.1, 1, 3, 6.8}, Exact{8.2, 2, 7.5, 3}, Exact{4.7, 1.0, 1.0, 9.1},
                         Exact{36, 3, 12, 16}}) {
    const double rp = e.rs3 * e.rs4 / (e.rs3 + e.rs4);
    testing_support::DividerTargets targets{2.3 * (e.rs1 + e.rs2 + rp) / (e.rs2 + rp),
                                            2.3 * (e.rs1 + e.rs2 + rp) / rp,
                                            2.3 * (e.rs1 + e.rs2 + e.rs3) / e.rs3};
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{6}}) {
      SCOPED_TRACE(std::to_string(e.rs1) + " count " + std::to_string(count));
      const auto want = BruteDividers(table, targets, count);
      EXPECT_TRUE(SameDividers(
          detail::SearchDividers(table, {targets.vch, targets.voc, targets.vf}, count), want));
      EXPECT_LT(want[0].error, 1e-15);
    }
  }
}

// Whatever the order of the values or repeats among them, the result is the
// exhaustive search's over the distinct values; asking for more than there
// are gives all of them, ranked.
TEST(BestDividers, RanksEveryChoiceOfASmallUnsortedSetWithRepeats) {
  const std::vector<double> values{33, 4.7, 10, 1, 4.7, 220, 10};
  const std::vector<double> distinct{1, 4.7, 10, 33, 220};
  detail::DividerRequest request{10.2, 15, 14.04};
  testing_support::DividerTargets targets{10.2, 15, 14.04};
  const auto all = detail::SearchDividers(values, request, 1000);
  EXPECT_EQ(all.size(), 625u);
  EXPECT_TRUE(SameDividers(all, BruteDividers(distinct, targets, 1000, /*skipByVf=*/false)));
  std::set<std::tuple<double, double, double, double>> seen;
  for (const DividerChoice& c : all) seen.insert({c.rs1, c.rs2, c.rs3, c.rs4});
  EXPECT_EQ(seen.size(), all.size()) << "every choice distinct";
}

// Every choice of three values, ranked: the key (score, sum of the scores,
// both to 1e-9, |ln(RP/pRP)|, RS1, RS2, RS3, RS4) rises strictly from each
// choice to the next, so ties of the score go to the sum, ties of both to the
// RP nearest pRP and the rest to the values. The allowances make the voltages
// weigh differently: Vf 0.25, Voc 0.5, Vch 1.
TEST(BestDividers, RanksByScoreThenSumThenRpThenTheValues) {
  detail::DividerRequest request{4, 8, 6};
  request.rpTarget = 1;
  request.allowances = {1, 0.5, 0.25, 1, 1, 1};
  const auto all = detail::SearchDividers({1, 2, 3}, request, 81);
  ASSERT_EQ(all.size(), 81u);
  auto key = [](const DividerChoice& c) {
    const double sch = std::fabs(c.vch / 4 - 1) / 1, soc = std::fabs(c.voc / 8 - 1) / 0.5,
                 sf = std::fabs(c.vf / 6 - 1) / 0.25;
    const double rp = c.rs3 * c.rs4 / (c.rs3 + c.rs4);
    return std::make_tuple(std::round(std::max({sch, soc, sf}) * 1e9) / 1e9,
                           std::round((sch + soc + sf) * 1e9) / 1e9, std::fabs(std::log(rp)), c.rs1,
                           c.rs2, c.rs3, c.rs4);
  };
  int scoreTies = 0, sumTies = 0;
  for (std::size_t i = 1; i < all.size(); ++i) {
    const auto a = key(all[i - 1]), b = key(all[i]);
    EXPECT_LT(a, b) << "at " << i;
    scoreTies += std::get<0>(a) == std::get<0>(b);
    sumTies += std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b);
  }
  EXPECT_GT(scoreTies, 0) << "the set must exercise the tie-breaks";
  EXPECT_GT(sumTies, 0) << "the set must exercise the tie-break by RP";
}

// A tie exactly at the search's bound. The divider (20, 4, 2, 8) is (10, 2, 1,
// 4) doubled: the same achieved voltages to the bit, so the same score, here
// set to 2.0000000003, which the ranking takes as 2. The half-size divider is
// seen first; its twin scores 3e-10 more than the kept worst's rounded score
// and is still its equal, and wins on RS3//RS4 nearest the 1.6 k wanted. A
// search that bounds by the rounded score without widening it loses the twin.
TEST(BestDividers, KeepsATwinTiedAtTheBoundAndPrefersItsRp) {
  const std::vector<double> values{1, 2, 4, 8, 10, 20};
  const double rp = 1.0 * 4 / (1 + 4);
  const double vch = 2.3 * (10 + 2 + rp) / (2 + rp), voc = 2.3 * (10 + 2 + rp) / rp,
               vf = 2.3 * (10 + 2 + 1) / 1;
  detail::DividerRequest request{vch, voc, vf / (1 + 0.005 * 2.0000000003)};
  request.rpTarget = 1.6;
  const auto best = detail::SearchDividers(values, request, 1);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(std::tie(best[0].rs1, best[0].rs2, best[0].rs3, best[0].rs4),
            std::make_tuple(20.0, 4.0, 2.0, 8.0));
  EXPECT_NEAR(best[0].score, 2.0000000003, 1e-13);
  testing_support::DividerTargets targets{request.vch, request.voc, request.vf};
  targets.rpTarget = 1.6;
  EXPECT_TRUE(SameDividers(best, BruteDividers(values, targets, 1)));
}

// Ties across decades: E96 with RS3//RS4 free holds the best divider at
// every scale, with the same scores to 1e-9; the one chosen has RS3//RS4
// nearest the 10 k wanted, not the lowest values (ten times the divider
// current).
TEST(BestDividers, TiesAcrossDecadesGoToTheTwinNearestRp) {
  const engine::DesignState s = Design(12, 85, 125, 117, 10);
  const auto best = BestDividers(s, Series::E96, 1, kFree);
  ASSERT_EQ(best.size(), 1u);
  const DividerChoice& c = best[0];
  const double rp = c.rs3 * c.rs4 / (c.rs3 + c.rs4);
  EXPECT_GT(rp, 10 / std::sqrt(10.0));
  EXPECT_LT(rp, 10 * std::sqrt(10.0));
  EXPECT_GE(c.rs3, 3) << "not the 1 k decade";
  // Its twin a decade down scores the same to 1e-9.
  const detail::DividerRequest request{s.pVch, s.pVoc, s.pVf};
  const auto twin =
      detail::SearchDividers({c.rs1 / 10, c.rs2 / 10, c.rs3 / 10, c.rs4 / 10}, request, 81);
  bool found = false;
  for (const DividerChoice& t : twin) {
    if (t.rs1 == c.rs1 / 10 && t.rs2 == c.rs2 / 10 && t.rs3 == c.rs3 / 10 && t.rs4 == c.rs4 / 10) {
      found = true;
      EXPECT_EQ(std::round(t.score * 1e9), std::round(c.score * 1e9));
    }
  }
  EXPECT_TRUE(found);
}

// A count beyond 10000 is taken as 10000: 11 values make 14641 choices.
TEST(BestDividers, CountIsCappedAtTenThousand) {
  const std::vector<double> values{1, 2, 3, 4.7, 5.1, 10, 11, 20, 33, 47, 100};
  const detail::DividerRequest request{10.2, 15, 14.04};
  const auto capped = detail::SearchDividers(values, request, std::size_t(-1));
  ASSERT_EQ(capped.size(), 10000u);
  const auto best50 = BruteDividers(values, {10.2, 15, 14.04}, 50);
  EXPECT_TRUE(SameDividers({capped.begin(), capped.begin() + 50}, best50));
  for (std::size_t i = 1; i < capped.size(); ++i) {
    ASSERT_LE(std::round(capped[i - 1].score * 1e9), std::round(capped[i].score * 1e9));
  }
}

struct EmptyCase {
  const char* name;
  float pVch, pVoc, pVf;
  std::size_t count;
  float pRP;
  double spread;
};

class BestDividersEmpty : public testing::TestWithParam<EmptyCase> {};

TEST_P(BestDividersEmpty, GivesNothing) {
  const EmptyCase& c = GetParam();
  engine::DesignState s;
  s.pVch = c.pVch;
  s.pVoc = c.pVoc;
  s.pVf = c.pVf;
  s.pRP = c.pRP;
  EXPECT_TRUE(BestDividers(s, Series::Table, c.count, c.spread).empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, BestDividersEmpty,
    testing::Values(EmptyCase{"VchZero",        0,    15, 14.04f, 5, 10, 0.25},
                    EmptyCase{"VocZero",        10.2f, 0, 14.04f, 5, 10, 0.25},
                    EmptyCase{"VfZero",         10.2f, 15, 0,     5, 10, 0.25},
                    EmptyCase{"VchNegative",   -10.2f, 15, 14.04f, 5, 10, 0.25},
                    EmptyCase{"CountZero",      10.2f, 15, 14.04f, 0, 10, 0.25},
                    EmptyCase{"NoPairNearRp",   10.2f, 15, 14.04f, 5, 0.01f, 0.25},
                    EmptyCase{"NegativeSpread", 10.2f, 15, 14.04f, 5, 10, -0.1}),
    [](const testing::TestParamInfo<EmptyCase>& row) { return std::string(row.param.name); });
// clang-format on

// An infinite spread and a pRP that is not positive both free RP; a finite
// spread holds it, both ends included.
TEST(BestDividers, RpFilterIsOffForAnInfiniteSpreadOrANonPositiveRp) {
  engine::DesignState s = Design(12, 85, 125, 117, 10);
  const auto free = BestDividers(s, Series::Table, 5, kFree);
  s.pRP = 0;
  EXPECT_TRUE(SameDividers(BestDividers(s, Series::Table, 5, 0.25), free));
  s.pRP = -10;
  EXPECT_TRUE(SameDividers(BestDividers(s, Series::Table, 5, 0.25), free));
  s.pRP = 10;
  for (const DividerChoice& c : BestDividers(s, Series::Table, 20, 0.25)) {
    const double rp = c.rs3 * c.rs4 / (c.rs3 + c.rs4);
    EXPECT_GE(rp, 7.5);
    EXPECT_LE(rp, 12.5);
  }
  // RS3 = RS4 = 20 gives RP = 10 exactly: a zero spread still admits it.
  const auto exact = BestDividers(s, Series::Table, 3, 0.0);
  ASSERT_FALSE(exact.empty());
  for (const DividerChoice& c : exact) EXPECT_EQ(c.rs3 * c.rs4 / (c.rs3 + c.rs4), 10.0);
}

// E96 as a whole is too large for the reference in a debug build; a seeded
// random sixth of it (spread over 0.1 k ... 9.76 M) is not.
TEST(BestDividers, EqualsTheExhaustiveSearchOnPartOfE96) {
  const std::vector<double> e96 = SeriesValues(Series::E96);
  std::mt19937 rng(96);
  std::vector<double> part;
  for (const double v : e96) {
    if (rng() % 6 == 0) part.push_back(v);
  }
  ASSERT_GT(part.size(), 60u);
  ASSERT_LT(part.size(), 100u);
  for (const engine::DesignState& s :
       {Design(12, 85, 125, 117, 10), Design(48, 82, 130, 120, 150)}) {
    for (const double spread : {0.25, kFree}) {
      SCOPED_TRACE(std::to_string(s.pVRALV) + (spread == kFree ? " V, RP free" : " V, RP held"));
      const testing_support::DividerTargets targets = TargetsOf(s, spread);
      detail::DividerRequest request{targets.vch,      targets.voc,   targets.vf,
                                     targets.rpFilter, targets.rpLow, targets.rpHigh};
      EXPECT_TRUE(
          SameDividers(detail::SearchDividers(part, request, 4), BruteDividers(part, targets, 4)));
    }
  }
}

// The ranking with a chemistry against the exhaustive one under the same
// order (inside the windows that count first): windows that count for both
// set-points, for one, and for none; requests on a window's edge (14.4 V is
// 2.400 V per cell, gel's over-charge top, to single precision); the
// table and E24, RS3//RS4 held and free.
struct WindowCase {
  const char* name;
  double volts;
  Chemistry chemistry;
  double perVch, perVoc, perVf, rp;
  Series series;
};

class RankedInsideFirst : public testing::TestWithParam<WindowCase> {};

TEST_P(RankedInsideFirst, AsTheExhaustiveSearch) {
  const WindowCase& c = GetParam();
  const engine::DesignState s = Design(c.volts, c.perVch, c.perVoc, c.perVf, c.rp);
  const std::vector<double> values = SeriesValues(c.series);
  for (const double spread : {0.25, kFree}) {
    SCOPED_TRACE(spread == kFree ? "RP free" : "RP held");
    const auto want = BruteDividers(values, TargetsOf(s, spread, c.chemistry), 5);
    ASSERT_EQ(want.size(), 5u);
    EXPECT_TRUE(SameDividers(BestDividers(s, c.series, 5, spread, {}, c.chemistry), want));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, RankedInsideFirst,
    testing::Values(
        WindowCase{"GelVocOnTheTopEdge",       12, Chemistry::Gel,     85, 120, 113, 10,  Series::Table},
        WindowCase{"GelVocOnTheTopEdgeE24",    12, Chemistry::Gel,     85, 120, 113, 10,  Series::E24},
        WindowCase{"Gel24VVocOnTheTopEdge",    24, Chemistry::Gel,     85, 120, 114, 22,  Series::Table},
        WindowCase{"AgmBothInside",            12, Chemistry::Agm,     85, 122, 114, 10,  Series::Table},
        WindowCase{"AgmBothInside48VE24",      48, Chemistry::Agm,     88, 121, 113, 33,  Series::E24},
        WindowCase{"FloodedBothInside",        12, Chemistry::Flooded, 85, 124, 110, 4.7, Series::Table},
        WindowCase{"GelFloatOutsideVocInside", 12, Chemistry::Gel,     85, 118, 117, 10,  Series::Table},
        WindowCase{"AgmFloatInsideVocOutside", 12, Chemistry::Agm,     85, 130, 114, 10,  Series::Table},
        WindowCase{"AgmBothOutside",           12, Chemistry::Agm,     85, 130, 120, 10,  Series::Table}),
    [](const testing::TestParamInfo<WindowCase>& row) { return std::string(row.param.name); });
// clang-format on

// Every choice of a small set with windows that only some meet: all of
// them, each once, those inside first and each group in the order without
// windows; the two searches (inside, then the rest) must neither lose nor
// repeat one.
TEST(BestDividers, RanksEveryChoiceInsideTheWindowsFirst) {
  const std::vector<double> values{1, 4.7, 10, 33, 220};
  detail::DividerRequest request{10.2, 14.4, 13.56};
  request.cells = 6;
  request.floatWindow = Window{2.0, 2.5};
  request.overchargeWindow = Window{2.2, 2.7};
  testing_support::DividerTargets targets{10.2, 14.4, 13.56};
  targets.cells = 6;
  targets.floatWindow = targets.overchargeWindow = true;
  targets.floatCell = {2.0, 2.5};
  targets.overchargeCell = {2.2, 2.7};
  const auto all = detail::SearchDividers(values, request, 1000);
  EXPECT_EQ(all.size(), 625u);
  EXPECT_TRUE(SameDividers(all, BruteDividers(values, targets, 1000, /*skipByVf=*/false)));
  const auto inside = [](const DividerChoice& c) {
    return 2.0 <= c.vf / 6 && c.vf / 6 <= 2.5 && 2.2 <= c.voc / 6 && c.voc / 6 <= 2.7;
  };
  ASSERT_TRUE(inside(all.front())) << "the set must hold choices inside";
  EXPECT_FALSE(inside(all.back())) << "and outside";
}

// A gel design whose Voc request sits on the window's 2.400 V per cell top:
// the best by the allowances alone is 2.4012 V per cell, above the window;
// with the gel's windows the first choice is (107, 9.09, 23.7, 324) from the
// same series, inside both: RP = 23.7*324/347.7 = 22.0846, Voc = 2.3*(116.09
// + RP)/RP = 14.390 V, 2.3984 per cell; Vf = 2.3*139.79/23.7 = 13.566 V,
// 2.2610 per cell.
TEST(BestDividers, GelDesignOnTheWindowsTopGetsAFirstChoiceInside) {
  const engine::DesignState s = Design(12, 85, 120, 113, 10);
  const auto plain = BestDividers(s, Series::E96, 1, kFree);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_GT(plain[0].voc / 6, 2.400);
  const auto gel = BestDividers(s, Series::E96, 1, kFree, {}, Chemistry::Gel);
  ASSERT_EQ(gel.size(), 1u);
  EXPECT_EQ(std::tie(gel[0].rs1, gel[0].rs2, gel[0].rs3, gel[0].rs4),
            std::make_tuple(107.0, 9.09, 23.7, 324.0));
  EXPECT_NEAR(gel[0].voc / 6, 2.3984, 5e-5);
  EXPECT_NEAR(gel[0].vf / 6, 2.2610, 5e-5);
}

// A request just outside a window (Voc 2.420 V per cell, above gel's 2.400;
// Vf 2.340, above its float window) is the user's own: the ranking aims at it
// as without a chemistry. A battery of no cells has no windows.
TEST(BestDividers, WindowsCountOnlyWhereTheRequestLiesInside) {
  const engine::DesignState outside = Design(12, 85, 121, 117, 10);
  EXPECT_TRUE(SameDividers(BestDividers(outside, Series::E96, 5, kFree, {}, Chemistry::Gel),
                           BestDividers(outside, Series::E96, 5, kFree)));
  engine::DesignState noCells = Design(12, 85, 120, 113, 10);
  noCells.pVRALV = 0;
  EXPECT_TRUE(SameDividers(BestDividers(noCells, Series::Table, 5, kFree, {}, Chemistry::Gel),
                           BestDividers(noCells, Series::Table, 5, kFree)));
}

// Requests no choice can come close to, each past one end of what the
// series can reach, on a small set that holds the series' ends: the search
// returns the exhaustive ranking. Where Vf or Voc is out of reach by far,
// every choice has the same score and only the sum of the others ranks them;
// where all three are far but not by all of them (1e17 V), the scores differ
// from one choice to the next by less than the ranking's 1e-9.
struct HopelessCase {
  const char* name;
  double vch, voc, vf;
  double rpLow, rpHigh;        // held when rpLow > 0
  double rpTarget;             // ties go to RS3//RS4 nearest it, when positive
  double floatCells = 0;       // AGM's float window counts for so many cells, when positive
  bool overE12 = false;        // searched over E12 though free (a held one always is)
  double overchargeCells = 0;  // its over-charge window likewise (as many cells)
  double gelCells = 0;         // gel's over-charge window counts for so many cells, when positive
};

class HopelessRequests : public testing::TestWithParam<HopelessCase> {};

// The search's five best over `values`, unseeded and from a seed, against
// every combination ranked.
void ExpectTheExhaustiveRanking(const std::vector<double>& values, const HopelessCase& c) {
  testing_support::DividerTargets targets{c.vch, c.voc, c.vf};
  detail::DividerRequest request{c.vch, c.voc, c.vf};
  request.rpFilter = targets.rpFilter = c.rpLow > 0;
  request.rpLow = targets.rpLow = c.rpLow;
  request.rpHigh = targets.rpHigh = c.rpHigh;
  request.rpTarget = targets.rpTarget = c.rpTarget;
  if (c.floatCells > 0) {
    const Window window = DataOf(Chemistry::Agm).floatCell;
    request.cells = targets.cells = c.floatCells;
    request.floatWindow = targets.floatCell = window;
    targets.floatWindow = true;
  }
  if (c.overchargeCells > 0) {
    const Window window = DataOf(Chemistry::Agm).overchargeCell;
    request.cells = targets.cells = c.overchargeCells;
    request.overchargeWindow = targets.overchargeCell = window;
    targets.overchargeWindow = true;
  }
  if (c.gelCells > 0) {
    const Window window = DataOf(Chemistry::Gel).overchargeCell;
    request.cells = targets.cells = c.gelCells;
    request.overchargeWindow = targets.overchargeCell = window;
    targets.overchargeWindow = true;
  }
  const auto want = BruteDividers(values, targets, 5, /*skipByVf=*/false);
  EXPECT_TRUE(SameDividers(detail::SearchDividers(values, request, 5), want));
  EXPECT_TRUE(SameDividers(detail::SearchDividers(values, request, 5, /*seedFrom=*/1), want))
      << "from a seed";
}

// Searched as over E48 and up too, from the k best over every eighth value
// and both ends: where that seed's score or sum lies within a step or two of
// the least the series' ends allow, the search splits at it.
TEST_P(HopelessRequests, GiveTheExhaustiveRanking) {
  const HopelessCase& c = GetParam();
  const std::vector<double> values{0.1, 0.47, 1, 3.3, 10, 22, 47, 100, 330, 1000, 4700, 9760};
  ExpectTheExhaustiveRanking(values, c);
}

constexpr double kHuge = 1.44e29;  // 1e30 % of a 12 V set-point, in single precision
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, HopelessRequests,
    testing::Values(HopelessCase{"VfHuge",          10.2, 15,    kHuge,     0,   0, 0},
                    HopelessCase{"VfInfinite",      10.2, 15,    kInfinite, 0,   0, 0},
                    HopelessCase{"VfBelowTheReference", 10.2, 15, 0.12,     0,   0, 0},
                    HopelessCase{"VocHuge",         10.2, kHuge, 14.04,     0,   0, 0},
                    HopelessCase{"VocTiny",         10.2, 0.15,  14.04,     0,   0, 0},
                    HopelessCase{"VchHuge",         kHuge, 15,   14.04,     0,   0, 0},
                    HopelessCase{"VchOnePercent",   0.12, 15,    14.04,     0,   0, 0},
                    HopelessCase{"VchOnePercentHeld", 0.12, 15,  14.04,     7.5, 12.5, 0},
                    HopelessCase{"AllHuge",         kHuge, kHuge, kHuge,    0,   0, 0},
                    HopelessCase{"VfHugeHeld",      10.2, 15,    kHuge,     7.5, 12.5, 0},
                    HopelessCase{"AllHugeNearRp",   kHuge, kHuge, kHuge,    0,   0, 10},
                    HopelessCase{"VchHugeNearRp",   kHuge, 15,   14.04,     0,   0, 10},
                    HopelessCase{"VchVocHuge",      kHuge, kHuge, 14.04,    0,   0, 0},
                    HopelessCase{"VchVocHugeNearRp", kHuge, kHuge, 14.04,   0,   0, 10},
                    HopelessCase{"AllFarNearRp",    9e16, 2e17,  2e17,      0,   0, 8},
                    HopelessCase{"AllFarAsRead",    9.0212979143868416e16, 1.9465085561235046e17,
                                 1.9465085561235046e17, 0, 0, 8.0000514984130859},
                    HopelessCase{"AllFarHeld",      9e16, 2e17,  2e17,      0.05, 0.2, 8},
                    HopelessCase{"AllFarNoRp",      9e16, 2e17,  2e17,      0,   0, 0},
                    HopelessCase{"AllFarUnequal",   3e15, 4e16,  5e17,      0,   0, 0.3},
                    HopelessCase{"AllFarOneNear",   9e16, 2e17,  14.04,     0,   0, 8},
                    HopelessCase{"NoPairHeld",      10.2, 15,    kHuge,     1e6, 2e6, 0},
                    // Voc always lies above Vch, so Voc requested below it is
                    // met only at Vch's cost: with Vf out of reach the sum of
                    // the two ranks, least where RS2 is small beside RS3//RS4.
                    HopelessCase{"VocBelowVchVfHuge",       51.85, 22.875, kHuge, 0,  0,    0},
                    HopelessCase{"VocBelowVchVfInfinite",   51.85, 22.875, kInfinite, 0, 0, 0},
                    HopelessCase{"VocBelowVchVfHugeHeld",   51.85, 22.875, kHuge, 7.5, 12.5, 0},
                    HopelessCase{"VocBelowVchVfHugeNearRp", 51.85, 22.875, kHuge, 0,  0,    10},
                    HopelessCase{"VocBelowVchVfHugeHeldNearRp", 51.85, 22.875, kHuge, 7.5, 12.5, 10},
                    HopelessCase{"VocJustBelowVchVfHuge",   15, 14.9,    kHuge,     0,   0, 0},
                    HopelessCase{"VocNearReferenceVfHuge",  15, 2.4,     kHuge,     0,   0, 0},
                    HopelessCase{"VocBelowVch",             51.85, 22.875, 14.04, 0,  0,    0},
                    // Voc always lies above Vf too: with Vch out of reach,
                    // Voc requested below Vf leaves the sum of those two.
                    HopelessCase{"VocBelowVfVchHuge",       kHuge, 12,   14.04,     0,   0, 0},
                    HopelessCase{"VocBelowVfVchHugeHeld",   kHuge, 12,   14.04,     7.5, 12.5, 0},
                    HopelessCase{"VocBelowVfVchHugeNearRp", kHuge, 12,   14.04,     0,   0, 10},
                    HopelessCase{"VocFarBelowVfVchHuge",    kHuge, 2.4,  140,       0,   0, 0},
                    HopelessCase{"VocBelowVf",              10.2, 12,    14.04,     0,   0, 0},
                    // So far out of reach that a set-point's score varies
                    // over every choice by about one rounding step: only the
                    // few choices that reach furthest can round below the
                    // rest, and the floor cannot tell which.
                    HopelessCase{"VchFar",                  4.55e15, 15, 14.04,     0,   0, 0},
                    HopelessCase{"VchFarHeld",              4.55e15, 15, 14.04,     7.5, 12.5, 0},
                    HopelessCase{"VchFarNearRp",            4.55e15, 15, 14.04,     0,   0, 10},
                    HopelessCase{"VchVfFar",                5.2e16, 165, 4.6e16,    0,   0, 0},
                    HopelessCase{"VocVfFar",                10.2, 1e17,  1.6e17,    0,   0, 0},
                    HopelessCase{"VocVfFarVchBelowReference", 0.85, 1e17, 4.6e16,   0,   0, 0},
                    HopelessCase{"VocVfFarVchBelowReferenceHeld", 0.85, 1.6e17, 1.6e17, 7.5, 12.5, 0},
                    // Vf's score for RS3 at the smallest value and RS1, RS2
                    // at the largest lies at half a step below 200.
                    HopelessCase{"VfAtHalfAStep",           10.2, 1.6e17, 1.7958492e17, 0, 0, 0},
                    HopelessCase{"VfAtHalfAStepVocFarther", 4.55e15, 1.4e21, 1.7958492e17, 0, 0, 0},
                    // Every score ties, and the sums lie within a step or two.
                    HopelessCase{"AllFarSums",              1e15, 1e17,  2.5e17,    0,   0, 0},
                    HopelessCase{"AllFarSumsNearRp",        1e15, 1e17,  2.5e17,    0,   0, 10},
                    HopelessCase{"AllFarSumsHeld",          1e15, 1e17,  2.5e17,    7.5, 12.5, 10},
                    HopelessCase{"AllFarTinyRp",            3.6e17, 3.6e17, 3.6e17, 0,   0, 1e-40},
                    HopelessCase{"VocFarVfFarther",         51, 1.4e21, 6e29,       0,   0, 10},
                    HopelessCase{"VocFarVfFartherHeld",     51, 1.4e21, 6e29,       7.5, 12.5, 10},
                    // All three far, Vf's score the largest: only RS1 + RS2
                    // near the top over the smallest RS3 rounds a step below
                    // the rest, and those tie the sum too, so the values rank.
                    HopelessCase{"AllFarTopRanks",          7.5255566556987392e16, 1.6237754363727053e17,
                                 1.6237754363727053e17, 0, 0, 0},
                    HopelessCase{"AllFarTopRanksNearRp",    7.5e16, 1.6e17,  1.6e17,    0,   0, 10},
                    HopelessCase{"AllFarTopRanksHeld",      7.5e16, 1.6e17,  1.6e17,    0.05, 0.2, 0},
                    HopelessCase{"AllFarTopRanksVfFarther", 7.5e16, 1.6e17,  2.5e17,    0,   0, 0},
                    // Held near 2000, RS3 lies above 500, where Vf's score
                    // no longer varies by a step, though over the series it
                    // varies by tens of them.
                    HopelessCase{"AllFarHeldHigh",          3.4e15, 8e15,    3.4e15,    500, 2500, 2000},
                    HopelessCase{"AllFarHeldHighNoRp",      3.4e15, 8e15,    3.4e15,    500, 2500, 0},
                    HopelessCase{"AllFarHeldLow",           1.1e15, 3.4e15,  1.8e15,    5,   15,   10},
                    // Vch the nearest, far enough that over the series its
                    // score varies by thousands of steps, but not over the
                    // choices whose RH is large enough for Vf's or Voc's
                    // score to round a step lower: the sums tie too.
                    HopelessCase{"AllFarVchNearer",         1.15e12, 1.2e18, 1.27e17,   0,   0, 0},
                    HopelessCase{"AllFarVchNearerNearRp",   1.15e12, 1.2e18, 1.27e17,   0,   0, 10},
                    HopelessCase{"AllFarVchNearerHeld",     1.15e12, 1.2e18, 1.27e17,   0.05, 0.2, 0},
                    HopelessCase{"AllFarVchNearerVocVfEqual", 2.03e12, 1.33e17, 1.33e17, 0,   0, 0},
                    HopelessCase{"AllFarVchNearerVocVfEqualNearRp", 2.03e12, 1.33e17, 1.33e17, 0, 0, 10},
                    HopelessCase{"AllFarVchNearerVocFarther", 3.86e13, 1.58e17, 1.52e17, 0,   0, 0},
                    // Where that floor lies a step below the seed's sum, the
                    // search splits there, and some choices beat the seed.
                    HopelessCase{"AllFarVchNearerSumSplit", 8.4863036212160522e11, 6.3580758485451776e17,
                                 2.5956507980383408e16, 0, 0, 0},
                    HopelessCase{"AllFarVchNearerSumSplitVocVfClose", 9.3057227865275903e11,
                                 1.1466806990362395e17, 1.0655463557535376e17, 0, 0, 0},
                    // Vf's score at half a step with the other two farther:
                    // searched from the choices at the series' ends, whose
                    // score the floor lies a step below.
                    HopelessCase{"AllFarVfAtHalfAStep",     8.09e17, 8.67e17, 1.7958492e17, 0, 0, 0},
                    HopelessCase{"AllFarVfAtHalfAStepTinyRp", 8.09e17, 8.67e17, 1.7958492e17, 0, 0, 7.35e-40},
                    HopelessCase{"AllFarVfAtHalfAStepHeld", 8.09e17, 8.67e17, 1.7958492e17, 0.04, 0.2, 0},
                    // Vch and Voc far, their scores a step or a few apart
                    // only where Voc reaches furthest, which Vf's score caps:
                    // RH at most Vf's gain times RS3, so RH/RP at most that
                    // gain and RH over the smallest RS4. Vf below the
                    // reference or in reach.
                    HopelessCase{"VchVocFarVfBelowReference", 1.57e17, 1.57e17, 2.17, 0,   0, 0},
                    HopelessCase{"VchVocFarVfBelowReferenceNearRp", 1.57e17, 1.57e17, 2.17, 0, 0, 10},
                    HopelessCase{"VchVocFarVfBelowReferenceHeld", 1.57e17, 1.57e17, 2.17, 0.05, 0.2, 0},
                    HopelessCase{"VchVocFarVfInReach",      5.98e15, 7.61e15, 5.98,  0,   0, 0},
                    HopelessCase{"VchVocFarVfInReachTinyRp", 5.98e15, 7.61e15, 5.98, 0,   0, 8.69e-44},
                    HopelessCase{"VchVocFarVfInReachNearRp", 5.98e15, 7.61e15, 5.98, 0,   0, 10},
                    HopelessCase{"VchVocFarVfInReachHeld",  5.98e15, 7.61e15, 5.98,  0.05, 0.2, 0},
                    HopelessCase{"VchVocFarVfInReachHeldNearRp", 5.98e15, 7.61e15, 5.98, 7.5, 12.5, 10},
                    HopelessCase{"VocFarVfInReach",         10.2, 7.61e15, 5.98,     0,   0, 0},
                    HopelessCase{"VocFarVfInReachNearRp",   10.2, 7.61e15, 5.98,     0,   0, 10},
                    // Vch far, Voc and Vf inside AGM's windows for six cells,
                    // which two choices meet: the rest ranked outside them.
                    // Vch and Vf below the reference: the least Vf ranks,
                    // at the largest RS3.
                    HopelessCase{"VchVfBelowTheReference",  0.12, 15,    0.12,      0,   0, 0},
                    HopelessCase{"VchVfBelowTheReferenceNearRp", 0.12, 15, 0.12,    0,   0, 10},
                    HopelessCase{"VchFarTwoInsideTheWindows", 4.26e10, 14.55, 13.62, 0, 0, 0,  6, false, 6},
                    HopelessCase{"VchFarTwoInsideTheWindowsNearRp", 4.26e10, 14.55, 13.62, 0, 0, 10, 6, false, 6}),
    [](const testing::TestParamInfo<HopelessCase>& row) { return std::string(row.param.name); });
// clang-format on

// One set-point met closely, the other two so far out of reach that they
// score alike for every choice: the one met ranks alone, its ties by
// RS3//RS4 and the values. On E6 over the five decades (and the series' last
// value), fine enough that the range the bound leaves the one met is narrow,
// and searched from a seed too.
class MetAmongHopeless : public testing::TestWithParam<HopelessCase> {};

TEST_P(MetAmongHopeless, GiveTheExhaustiveRanking) {
  const HopelessCase& c = GetParam();
  std::vector<double> values;
  for (const double decade : {0.1, 1.0, 10.0, 100.0, 1000.0}) {
    for (const double m : {1.0, 1.5, 2.2, 3.3, 4.7, 6.8}) values.push_back(m * decade);
  }
  values.push_back(9760);
  if (c.rpLow > 0 || c.overE12) {
    // Held, fewer choices count: E12, so that the range is narrow there too.
    values = SeriesValues(Series::E12);
  }
  ExpectTheExhaustiveRanking(values, c);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, MetAmongHopeless,
    testing::Values(HopelessCase{"VchMet",                51, 1.4e21, 6e29,    0,   0,    0},
                    HopelessCase{"VchMetNearRp",          51, 1.4e21, 6e29,    0,   0,    10},
                    HopelessCase{"VchMetHeld",            51, 1.4e21, 6e29,    7.5, 12.5, 10},
                    HopelessCase{"VchMetHeldNoRp",        51, 1.4e21, 6e29,    7.5, 12.5, 0},
                    HopelessCase{"VchMetHeldWide",        51, 1.4e21, 6e29,    2,   40,   10},
                    HopelessCase{"VchMetInexactNearRp",   7.77, 1.4e21, 6e29,  0,   0,    3.3},
                    HopelessCase{"VocMet",                5.2e16, 165, 4.6e16, 0,   0,    0},
                    HopelessCase{"VocMetNearRp",          5.2e16, 165, 4.6e16, 0,   0,    10},
                    HopelessCase{"VocMetHeld",            5.2e16, 165, 4.6e16, 7.5, 12.5, 10},
                    HopelessCase{"VocMetHeldNoRp",        5.2e16, 165, 4.6e16, 7.5, 12.5, 0},
                    HopelessCase{"VocMetHeldWide",        5.2e16, 165, 4.6e16, 2,   40,   0},
                    HopelessCase{"VocMetOthersHuge",      kHuge, 71.3, kHuge,  0,   0,    0},
                    HopelessCase{"VocMetOthersHugeNearRp", kHuge, 71.3, kHuge, 0,   0,    1},
                    // Voc and Vf met, Vch so far out of reach that its score
                    // still varies by hundreds of rounding steps over the
                    // series, though not over the choices that come near
                    // Voc: Vch never exceeds Voc.
                    HopelessCase{"VocVfMetVchFar",        1.83e13, 3.3, 2.8875, 0,   0,    0},
                    HopelessCase{"VocVfMetVchFarNearRp",  1.83e13, 3.3, 2.8875, 0,   0,    10},
                    HopelessCase{"VocVfMetVchFarHeld",    1.83e13, 3.3, 2.8875, 7.5, 12.5, 10},
                    HopelessCase{"VocVfMetVchFarHeldNoRp", 1.83e13, 3.3, 2.8875, 7.5, 12.5, 0},
                    HopelessCase{"VocVfMetVchJustOutOfReach", 3e5, 15, 14.04,  0,   0,    0},
                    HopelessCase{"VocVfMetVchJustOutOfReachHeld", 3e5, 15, 14.04, 7.5, 12.5, 10},
                    // Vf met, Voc far above its reach and Vch beyond its
                    // own, its score falling with Vch by a hundred-
                    // thousandth a volt: the sum lets Vch fall to a few
                    // volts, and only the RS2 that leave an RS1 meeting Vf
                    // count.
                    HopelessCase{"VfMetVchBeyond",        4.48e6, 2.03e30, 25.323, 0,  0,    0},
                    HopelessCase{"VfMetVchBeyondNearRp",  4.48e6, 2.03e30, 25.323, 0,  0,    10},
                    HopelessCase{"VfMetVchBeyondHeld",    4.48e6, 2.03e30, 25.323, 7.5, 12.5, 10},
                    HopelessCase{"VfMetVchBeyondHeldNoRp", 4.48e6, 2.03e30, 25.323, 7.5, 12.5, 0},
                    HopelessCase{"VfMetVchFartherBeyond", 1.06e8, 4.82e31, 25.30034,  0,  0,    10},
                    HopelessCase{"VfMetVchBeyondE12",     4.48e6, 2.03e30, 25.323, 0,  0,    10, 0, true},
                    HopelessCase{"VocEqualsVfVchFarther", 4.79e14, 6.8, 6.8,    0,   0,    0},
                    HopelessCase{"VocEqualsVfVchFartherHeld", 4.79e14, 6.8, 6.8, 7.5, 12.5, 10},
                    // Vf met, which RS4 does not change: each RS1, RS2 and
                    // RS3 that meets it with every RS4. RH/RS3 = 2, 20 or
                    // 200 is met by RS1 = RS2 at RS3 or a decade or two
                    // above, to the last bits. Vch and Voc so far that only
                    // the smallest RS3//RS4 tie the best score.
                    HopelessCase{"VfMet",                 2.6e16, 5.6e16, 48.3,  0,   0,    10},
                    HopelessCase{"VfMetNearSmallRp",      2.6e16, 5.6e16, 462.3, 0,   0,    1},
                    HopelessCase{"VfMetNoRp",             2.6e16, 5.6e16, 6.9,   0,   0,    0},
                    HopelessCase{"VfMetHeld",             2.6e16, 5.6e16, 6.9,   7.5, 12.5, 10},
                    HopelessCase{"VfMetHeldNoRp",         2.6e16, 5.6e16, 6.9,   7.5, 12.5, 0},
                    HopelessCase{"VfMetHeldWide",         2.6e16, 5.6e16, 6.9,   2,   40,   10},
                    // RH/RS3 = (1000 + 9760)/0.1 and (4700 + 8200)/10: both
                    // orders of RS1 and RS2 meet it, Vch telling them apart
                    // by less than a step.
                    HopelessCase{"VfMetUnequal",          2.6e16, 5.6e16, 247482.3, 0, 0,   0},
                    HopelessCase{"VfMetUnequalNearRp",    2.6e16, 5.6e16, 247482.3, 0, 0,   0.06},
                    HopelessCase{"VfMetUnequalHeld",      2.6e16, 5.6e16, 2969.3, 7.5, 12.5, 10},
                    HopelessCase{"VfMetUnequalOthersHuge", kHuge, kHuge, 247482.3, 0,  0,   0},
                    // Met to 1e-4 only: the sum leaves Voc all it reaches,
                    // and only the furthest tie the best score.
                    HopelessCase{"VfNearlyMetUnequal",    2.6e16, 5.6e16, 247507, 0,   0,   0},
                    HopelessCase{"VfNearlyMetUnequalNearRp", 2.6e16, 5.6e16, 247507, 0, 0,  0.06},
                    HopelessCase{"VfNearlyMetUnequalFarRp", 2.6e16, 5.6e16, 247507, 0,  0,   10},
                    // RH/RS3 = (9760 + 0.1)/0.1, RS1 the largest as the
                    // best Vch asks.
                    HopelessCase{"VfNearlyMetRs1Largest", 2.6e16, 5.6e16, 224507, 0,   0,   0},
                    HopelessCase{"VfNearlyMetRs1LargestNearRp", 2.6e16, 5.6e16, 224507, 0, 0, 0.06},
                    HopelessCase{"VfNearlyMet",           2.6e16, 5.6e16, 48.305, 0,   0,   10},
                    HopelessCase{"VfNearlyMetNearSmallRp", 2.6e16, 5.6e16, 462.35, 0,  0,   1},
                    HopelessCase{"VfMetOthersHuge",       kHuge, kHuge, 48.3,    0,   0,    10},
                    HopelessCase{"VfMetOthersHugeNoRp",   kHuge, kHuge, 6.9,     0,   0,    0},
                    HopelessCase{"VfMetOthersHugeNearRp", kHuge, kHuge, 462.3,   0,   0,    1},
                    // Vf met as closely as a single-precision request
                    // lets it (to 2e-8), Vch and Voc so far above that
                    // they score alike to the rounding: the sum ties the
                    // bar's at Vf's score, with every RS4 at once, and
                    // only RS3//RS4 nearer the one wanted can win.
                    HopelessCase{"VfMetInexactFarNearRp", 5.38e21, 3.32e19, 6.9000002, 0, 0,  10},
                    HopelessCase{"VfMetInexactFarNearSmallRp", 5.38e21, 3.32e19, 6.9000002, 0, 0, 0.3},
                    HopelessCase{"VfMetInexactFarNoRp",   5.38e21, 3.32e19, 6.9000002, 0,  0,   0},
                    HopelessCase{"VfMetInexactFarHeld",   5.38e21, 3.32e19, 6.9000002, 7.5, 12.5, 10},
                    HopelessCase{"VfMetInexactFarHeldNoRp", 5.38e21, 3.32e19, 6.9000002, 7.5, 12.5, 0},
                    // Vch met, Voc below the reference (its score rising
                    // with RH/RP, and Vch never above Voc) and Vf far: the
                    // Voc the sum allows caps Vch far below the one wanted.
                    HopelessCase{"VchMetVocBelowTheReference", 55.6, 0.995, 2.79e17, 0, 0,  0},
                    HopelessCase{"VchMetVocBelowTheReferenceNearRp", 55.6, 0.995, 2.79e17, 0, 0, 10},
                    HopelessCase{"VchMetVocBelowTheReferenceHeld", 55.6, 0.995, 2.79e17, 7.5, 12.5, 10},
                    HopelessCase{"VchMetVocBelowTheReferenceHeldNoRp", 55.6, 0.995, 2.79e17, 7.5, 12.5, 0},
                    HopelessCase{"VchMetVocBelowTheReferenceOverE12", 55.6, 0.995, 2.79e17, 0, 0, 0, 0, true},
                    HopelessCase{"VchMetVocBelowTheReferenceOverE12NearRp", 55.6, 0.995, 2.79e17, 0, 0, 10, 0, true},
                    // Vch met, Voc far above yet varying over its reach by
                    // thousands of steps, Vf far: the large RH/RP Voc
                    // favours beside a Vch met closely.
                    HopelessCase{"VchMetVocVaries",       3.59, 3.44e11, 4e28, 0,   0,    0},
                    HopelessCase{"VchMetVocVariesNearRp", 3.59, 3.44e11, 4e28, 0,   0,    10},
                    HopelessCase{"VchMetVocVariesHeld",   3.59, 3.44e11, 4e28, 7.5, 12.5, 10},
                    HopelessCase{"VchMetVocVariesHeldNoRp", 3.59, 3.44e11, 4e28, 7.5, 12.5, 0},
                    HopelessCase{"VchMetVocVariesLess",   7.77, 1.2e9, 4e28,   0,   0,    3.3},
                    // Vch's score varies over the choices by far more than a
                    // step, so its share of the sum ranks them with Vf's;
                    // over E12 too, as the seed then comes from further off.
                    HopelessCase{"VfMetVchFar",           9.4e8, kHuge, 48.3,    0,   0,    10},
                    HopelessCase{"VfMetVchFarNearSmallRp", 9.4e8, kHuge, 462.3,  0,   0,    1},
                    HopelessCase{"VfMetVchFarNoRp",       9.4e8, kHuge, 6.9,     0,   0,    0},
                    HopelessCase{"VfMetVchFarHeld",       9.4e8, kHuge, 6.9,     7.5, 12.5, 10},
                    HopelessCase{"VfNearlyMetVchFar",     9.4e8, kHuge, 224507,  0,   0,    0},
                    HopelessCase{"VfNearlyMetVchFarNearRp", 9.4e8, kHuge, 247507, 0,  0,    0.06},
                    HopelessCase{"VfNearlyMetVchFarFarRp", 9.4e8, kHuge, 247507, 0,   0,    10},
                    HopelessCase{"VfNearlyMetVchFarOverE12", 9.4e8, kHuge, 4914, 0, 0, 10, 0, true},
                    HopelessCase{"VfNearlyMetVchFarOverE12NoRp", 9.4e8, kHuge, 4914, 0, 0, 0, 0, true},
                    // Met to the last bits by (6800 + 0.1)/0.39 and (3300 +
                    // 0.1)/0.27, and to 6e-4 and 2e-3 by the every-eighth
                    // values the seed comes from: the closer choices kept
                    // narrow Vch's own range.
                    HopelessCase{"VfMetVchFarOverE12", 9.4e8, kHuge, 40105.45384615385, 0, 0, 0, 0, true},
                    HopelessCase{"VfMetVchFarOverE12NearRp", 9.4e8, kHuge, 40105.45384615385, 0, 0, 10, 0, true},
                    HopelessCase{"VfMetVchFarFurtherOverE12", 9.4e8, kHuge, 28114.26296296296, 0, 0, 0, 0, true},
                    HopelessCase{"VfNearlyMetOverE12",     2.6e16, 5.6e16, 3208, 0, 0, 0.047, 0, true},
                    // (1000 + 8200)/0.1 met to 1e-4, RS3//RS4 wanted near
                    // 0.09: the RS4 that tie lie further from it than the
                    // five nearest.
                    HopelessCase{"VfNearlyMetOverE12NearRp", 2.6e16, 5.6e16, 211623.5, 0, 0, 0.09, 0, true},
                    HopelessCase{"VfNearlyMetOverE12NoRp", 2.6e16, 5.6e16, 211623.5, 0, 0, 0, 0, true},
                    // Vch farther still, Voc out of reach by all of it, Vf
                    // met to a few percent by the seed: the matching takes
                    // RS4 only where the sum lets Vch reach far enough
                    // beside each match's own Vf.
                    HopelessCase{"VfMetVchFarther",       3.52e10, 1.77e32, 22,  0,   0,    0},
                    HopelessCase{"VfMetVchFartherNearRp", 3.52e10, 1.77e32, 22,  0,   0,    10},
                    HopelessCase{"VfMetVchFartherTinyRp", 1.38e8, 6.5e29, 81.2,  0,   0,    7.36e-41},
                    HopelessCase{"VfMetVchFartherHeld",   2.8e10, 1.23e22, 1330, 7.5, 12.5, 0},
                    HopelessCase{"VfMetVchFartherHeldNearRp", 2.8e10, 1.23e22, 539, 7.5, 12.5, 10},
                    HopelessCase{"VfMetVchFartherOverE12", 4.02e8, 2.02e30, 252, 0,  0,    0, 0, true},
                    HopelessCase{"VfMetVchFartherOverE12NearRp", 4.02e8, 2.02e30, 252, 0, 0, 3.3, 0, true},
                    HopelessCase{"VfMetOthersFartherHeld", 6.07e17, 1.43e18, 539, 7.5, 12.5, 0},
                    // Inside AGM's float window (2.25 ... 2.30 V a cell).
                    HopelessCase{"VfMetInsideFloat",      9.4e8, kHuge, 462.3,   0,   0,    1,    203},
                    HopelessCase{"VfMetInsideFloatHeld",  2.6e16, 5.6e16, 6.9,   7.5, 12.5, 10,   3.02},
                    // Voc met, Vf beyond its reach and above Voc, Vch so far
                    // that it scores alike for every choice: Vf as near
                    // Voc as RS3//RS4 near RS3 allows, RS1 + RS2 of each
                    // pair matched among the sorted sums.
                    HopelessCase{"VocMetVfAboveReach",    6.5e29, 49.1, 1.29e6,  0,   0,    0,  0, true},
                    HopelessCase{"VocMetVfAboveReachNearRp", 6.5e29, 49.1, 1.29e6, 0, 0,    10, 0, true},
                    HopelessCase{"VocMetVfAboveReachHeld", 6.5e29, 49.1, 1.29e6, 7.5, 12.5, 10, 0, true},
                    HopelessCase{"VocMetVfFarOverE12",    1.13e30, 141, 4e15,    0,   0,    0,  0, true},
                    HopelessCase{"VocMetVfFarOverE12NearRp", 1.2624399309913207e29, 103.70191324732207,
                                 1.4526786143923184e16, 0, 0, 59.301102621801327, 0, true},
                    HopelessCase{"VocMetVfFarOverE12NearSmallRp", 8.2002260046395688e30, 171.13472530568072,
                                 4.032784500994096e16, 0, 0, 0.79232772807285246, 0, true},
                    // Voc met, Vch alike for every choice, Vf so far above
                    // Voc that its score varies by tens of steps, of which
                    // only the Voc the sum allows reaches the best: Voc caps
                    // Vf to a narrow range, matched as where Vf is met.
                    HopelessCase{"VocMetVfCapped",        4.72e17, 1494.87, 1.64e15, 0,   0,    0},
                    HopelessCase{"VocMetVfCappedNearRp",  4.72e17, 1494.87, 1.64e15, 0,   0,    0.3},
                    HopelessCase{"VocMetVfCappedHeld",    4.72e17, 1494.87, 1.64e15, 7.5, 12.5, 10},
                    HopelessCase{"VocMetVfCappedOverE12", 4.72e17, 1494.87, 1.64e15, 0,   0,    0, 0, true},
                    HopelessCase{"VocMetVfCappedOverE12NearRp", 4.72e17, 1494.87, 1.64e15, 0, 0, 2.2, 0, true},
                    // Vch met, Vf out of reach by all of it, Voc far above
                    // its reach yet varying by thousands of steps: the
                    // largest RH over the smallest RS3//RS4 rank first.
                    HopelessCase{"VchMetVocFar",          3.405, 3.44e11, 4e28,  0,   0,    0},
                    HopelessCase{"VchMetVocFarNearRp",    3.405, 3.44e11, 4e28,  0,   0,    0.15},
                    HopelessCase{"VchMetVocFarHeld",      3.405, 3.44e11, 4e28,  7.5, 12.5, 10},
                    HopelessCase{"VchMetVocFarOverE12",   3.405, 3.44e11, 4e28,  0,   0,    0, 0, true},
                    HopelessCase{"VchMetVocFarOverE12NearRp", 3.405, 3.44e11, 4e28, 0, 0, 1, 0, true},
                    // Met exactly by 680 over 8200 and 0.1//0.1, below the
                    // top decade of RS1, whose choices come first: the
                    // furthest Voc from there on ends each decade's
                    // parallels, with the largest RS2 beside its RS1.
                    HopelessCase{"VchMetVocFarLowerDecadeOverE12", 2.4907305443259493, 3.44e11, 4e28,
                                 0, 0, 0.5, 0, true},
                    HopelessCase{"VchMetVocFarLowerDecadeOverE12NoRp", 2.4907305443259493, 3.44e11,
                                 4e28, 0, 0, 0, 0, true}),
    [](const testing::TestParamInfo<HopelessCase>& row) { return std::string(row.param.name); });
// clang-format on

// Vch and Voc within reach, Vf so far above it (1e13 V and up) that its score
// varies over every choice by a few to thousands of rounding steps, and
// higher Vf ranks first. Vf lies below Voc for every choice, so only the
// choices whose Voc stays within what the score allows can reach the best
// few of those steps; among them the sum, that is Vch and Voc met, ranks.
// On E12, where several choices come close to both, from a seed too.
class VfFarAmongMet : public testing::TestWithParam<HopelessCase> {};

TEST_P(VfFarAmongMet, GiveTheExhaustiveRanking) {
  ExpectTheExhaustiveRanking(SeriesValues(Series::E12), GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, VfFarAmongMet,
    testing::Values(HopelessCase{"Far",              10.2, 240,   4.25e14, 0,   0,    0},
                    HopelessCase{"FarNearRp",        10.2, 240,   4.25e14, 0,   0,    8},
                    HopelessCase{"FarHeld",          10.2, 240,   4.25e14, 7.5, 12.5, 10},
                    HopelessCase{"FarHeldNoRp",      10.2, 240,   4.25e14, 7.5, 12.5, 0},
                    HopelessCase{"Farther",          84.2, 859,   3.82e15, 0,   0,    0},
                    HopelessCase{"FartherNearRp",    84.2, 859,   3.82e15, 0,   0,    3.3},
                    HopelessCase{"FarthestHeld",     408,  9600,  1.7e16,  7.5, 12.5, 10},
                    // Vf's reach under Voc's allowance spans some ten steps.
                    HopelessCase{"Steps",            10.2, 240,   1e13,    0,   0,    0},
                    HopelessCase{"StepsNearRp",      10.2, 240,   1e13,    0,   0,    4.7},
                    HopelessCase{"StepsHeld",        10.2, 240,   1e13,    7.5, 12.5, 10},
                    HopelessCase{"Nearer",           10.2, 15,    1e13,    0,   0,    0},
                    HopelessCase{"NearerHeld",       10.2, 15,    1e13,    2,   40,   10},
                    HopelessCase{"VocBelowVch",      12.1, 10.7,  3.4e15,  0,   0,    0},
                    HopelessCase{"VocBelowVchNearRp", 12.1, 10.7, 3.4e15,  0,   0,    10},
                    HopelessCase{"VchAboveEveryVoc", 13817.6, 162.56, 8.17e13, 0, 0,   0},
                    // Both met exactly (by 47, 3.3, 2.2, 6.8 and by 100, 1,
                    // 0.15, 0.47, with their copies a decade apart), so that
                    // the bound leaves Vch and Voc narrow ranges.
                    HopelessCase{"BothMet",          24.0846, 71.8996, 1e15, 0,   0,    0},
                    HopelessCase{"BothMetNearRp",    24.0846, 71.8996, 1e15, 0,   0,    2.2},
                    HopelessCase{"BothMetFarther",   208.817, 2045.22, 3e16, 0,   0,    0},
                    HopelessCase{"BothMetFartherNearRp", 208.817, 2045.22, 3e16, 0, 0,  0.15}),
    [](const testing::TestParamInfo<HopelessCase>& row) { return std::string(row.param.name); });
// clang-format on

// Voc so far above reach that it scores alike for every choice, Vch within
// reach or just above it, Vf met only with a large RH over a small RS3 (which
// leaves RS2 large and Vch a few volts) or below the reference (met best by a
// small RH over a large RS3, which leaves RS1 small and Vch low too): the two
// pull against each other, and the sum ranks the few choices that balance
// them, each score's cap lowered by the others' floors in turn. On E6 over
// the five decades (and the series' last value), held over E12, from a seed
// too.
class VocFarBesideReach : public testing::TestWithParam<HopelessCase> {};

TEST_P(VocFarBesideReach, GiveTheExhaustiveRanking) {
  const HopelessCase& c = GetParam();
  std::vector<double> values;
  for (const double decade : {0.1, 1.0, 10.0, 100.0, 1000.0}) {
    for (const double m : {1.0, 1.5, 2.2, 3.3, 4.7, 6.8}) values.push_back(m * decade);
  }
  values.push_back(9760);
  if (c.rpLow > 0 || c.overE12) values = SeriesValues(Series::E12);
  ExpectTheExhaustiveRanking(values, c);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, VocFarBesideReach,
    testing::Values(// RH/RS3 = (6800 + 4700)/0.1, met to the last bits.
                    HopelessCase{"VfMet",                 1.2e5, kHuge, 264502.3, 0,   0,    0},
                    HopelessCase{"VfMetNearRp",           1.2e5, kHuge, 264502.3, 0,   0,    0.06},
                    HopelessCase{"VfMetVchAboveReach",    1.64e5, 1.3e23, 264502.3, 0, 0,    0},
                    HopelessCase{"VfNearlyMet",           1.64e5, 1.3e23, 310499.4, 0, 0,    0},
                    HopelessCase{"VfNearlyMetNearRp",     1.64e5, 1.3e23, 310499.4, 0, 0,    10},
                    HopelessCase{"VfMetOverE12",          1.64e5, 1.3e23, 310499.4, 0, 0,    0, 0, true},
                    HopelessCase{"VfMetHeld",             1.64e4, 1.3e23, 3000,   7.5, 12.5, 10},
                    HopelessCase{"VfMetHeldNoRp",         1.64e4, 1.3e23, 3000,   7.5, 12.5, 0},
                    // RH/RS3 = (9760 + 4700)/0.1 with Vch wanted low:
                    // RS1 lies at least RH less the largest value.
                    HopelessCase{"VfMetVchLow",           2.5, kHuge, 332582.3, 0,   0,    0},
                    HopelessCase{"VfMetVchLowNearRp",     2.5, kHuge, 332582.3, 0,   0,    0.06},
                    // RH/RS3 near 1.5, so RH lies below the two largest
                    // values' sum and above the largest: Vch reaches far
                    // only with RS1 at the largest and RS2 and RS4 small.
                    HopelessCase{"VfNearTheReference",    1.2e5, kHuge, 5.75,     0,   0,    0},
                    HopelessCase{"VfNearTheReferenceNearRp", 1.2e5, kHuge, 5.75,  0,   0,    10},
                    HopelessCase{"VfNearTheReferenceOverE12", 1.2e5, 1.3e23, 5.75, 0,  0,    0, 0, true},
                    HopelessCase{"VfNearTheReferenceHeld", 3000, 1.3e23, 5.75,   7.5, 12.5, 10},
                    // Vf below the reference: a Vf near 2.3 V needs RS3
                    // far above RH, and Vch then stays low.
                    HopelessCase{"VfBelowTheReference",   2.52e5, kHuge, 2.13,    0,   0,    0},
                    HopelessCase{"VfBelowTheReferenceNearRp", 2.52e5, kHuge, 2.13, 0,  0,    10},
                    HopelessCase{"VfBelowTheReferenceVchInReach", 5e4, 1.3e23, 2.13, 0, 0,   0},
                    HopelessCase{"VfBelowTheReferenceOverE12", 2.52e5, kHuge, 2.13, 0,  0,   0, 0, true},
                    HopelessCase{"VfBelowTheReferenceHeld", 2.52e5, kHuge, 2.13, 7.5, 12.5, 10},
                    HopelessCase{"VfBelowTheReferenceHeldNoRp", 300, kHuge, 2.13, 7.5, 12.5, 0},
                    // Voc alike only to the rounding (1e17 V and up), not to
                    // the last bit: its floor proves the tie all the same.
                    HopelessCase{"VfMetVocAlikeToRounding", 1.64e5, 8.7e17, 310499.4, 0, 0,  0},
                    HopelessCase{"VfMetVocAlikeToRoundingNearRp", 1.64e5, 8.7e17, 310499.4, 0, 0, 10},
                    HopelessCase{"VfMetVocAlikeToRoundingHeld", 1.64e4, 8.7e17, 3000, 7.5, 12.5, 10},
                    // Vch far above its reach with Vf wanting RH near
                    // 7.9 RS3 (met by 9760 + 0.1 over 1000): RS3//RS4 lies
                    // at least RS3 (that RH over Vf's gain) in parallel with
                    // the smallest value, which caps Vch; the best lie at
                    // the series' ends, RS3 aside.
                    HopelessCase{"VchFarVfMet",           3.58e6, kHuge, 24.74823, 0,  0,    0},
                    HopelessCase{"VchFarVfMetNearRp",     3.58e6, kHuge, 24.74823, 0,  0,    10},
                    HopelessCase{"VchFarVfNearlyMet",     3.58e6, kHuge, 20.5,    0,   0,    0},
                    HopelessCase{"VchFarVfMetVocAlikeToRounding", 3.58e6, 1.6e18, 20.5, 0, 0, 0},
                    HopelessCase{"VchFarVfMetOverE12",    3.58e6, 1.3e23, 20.5,   0,   0,    0, 0, true},
                    HopelessCase{"VchFarVfMetHeld",       3.58e6, 1.3e23, 20.5,   7.5, 12.5, 10}),
    [](const testing::TestParamInfo<HopelessCase>& row) { return std::string(row.param.name); });
// clang-format on

// Vch far above its reach (1e10 V and up), Voc and Vf inside AGM's windows
// for six cells: the windows cap Voc, and Voc caps Vch, whose score then
// varies by some steps only, and only for RS2 small beside RS3//RS4, where
// the series' ends let it vary by thousands. Or Vch far below it. On E12,
// where several choices lie inside both windows, from a seed too.
class VchFarInsideTheWindows : public testing::TestWithParam<HopelessCase> {};

TEST_P(VchFarInsideTheWindows, GiveTheExhaustiveRanking) {
  ExpectTheExhaustiveRanking(SeriesValues(Series::E12), GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, VchFarInsideTheWindows,
    testing::Values(HopelessCase{"Far",              4.26e10, 14.55, 13.62, 0,   0,    0,  6, false, 6},
                    HopelessCase{"FarNearRp",        4.26e10, 14.55, 13.62, 0,   0,    10, 6, false, 6},
                    HopelessCase{"FarHeld",          4.26e10, 14.55, 13.62, 7.5, 12.5, 0,  6, false, 6},
                    HopelessCase{"FarHeldNearRp",    4.26e10, 14.55, 13.62, 7.5, 12.5, 10, 6, false, 6},
                    HopelessCase{"Farther",          3.55e11, 14.55, 13.62, 0,   0,    0,  6, false, 6},
                    HopelessCase{"Nearer",           4.26e9,  14.55, 13.62, 0,   0,    0,  6, false, 6},
                    HopelessCase{"OverchargeOnly",   4.26e10, 14.55, 13.62, 0,   0,    0,  0, false, 6},
                    HopelessCase{"FloatOnly",        4.26e10, 14.55, 13.62, 0,   0,    0,  6, false, 0},
                    HopelessCase{"VfBelowTheWindow", 4.26e10, 14.55, 13.2,  0,   0,    0,  6, false, 6},
                    // Vch so far below the reference that its score swamps
                    // the others': the least Vch inside the float window
                    // ranks, RS2 + RS3//RS4 as large as Vf allows.
                    HopelessCase{"VchTiny",          6.17e-44, 2.02e-11, 13.62, 0, 0,    0,  6},
                    HopelessCase{"VchTinyNearRp",    6.17e-44, 2.02e-11, 13.62, 0, 0,    9.67e-44, 6},
                    HopelessCase{"VchTinyVocInside", 1.63e-38, 14.55, 13.62, 0,   0,    0,  6, false, 6}),
    [](const testing::TestParamInfo<HopelessCase>& row) { return std::string(row.param.name); });
// clang-format on

// Vch far above its reach, Voc and Vf met: the score is Vch's, 1/allowance
// less the most Vch reaches, which Voc's range caps (Vch never exceeds Voc),
// so only RS2 small beside RS3//RS4 and RH/RP at the top of Voc's range reach
// the best few steps, and the sum ranks among them. From 1e7 V, where a step
// of the score is a millivolt or so of Vch, to 1e19 V, where Vch varies by
// less than one step and the sum alone ranks. On E12, from a seed too.
class VchFarAboveMet : public testing::TestWithParam<HopelessCase> {};

TEST_P(VchFarAboveMet, GiveTheExhaustiveRanking) {
  ExpectTheExhaustiveRanking(SeriesValues(Series::E12), GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, VchFarAboveMet,
    testing::Values(HopelessCase{"Steps",            1e8,    240,  200,   0,   0,    0},
                    HopelessCase{"StepsNearRp",      1e8,    240,  200,   0,   0,    4.7},
                    HopelessCase{"StepsHeld",        1e8,    240,  200,   7.5, 12.5, 10},
                    HopelessCase{"StepsHeldNoRp",    1e8,    240,  200,   7.5, 12.5, 0},
                    HopelessCase{"Low",              1e7,    15,   14.04, 0,   0,    0},
                    HopelessCase{"LowHeld",          1e7,    15,   14.04, 7.5, 12.5, 10},
                    HopelessCase{"FewSteps",         9.3e11, 319,  298,   0,   0,    0},
                    HopelessCase{"FewStepsNearRp",   9.3e11, 319,  298,   0,   0,    2.2},
                    HopelessCase{"High",             1e10,   7.9e4, 7.2e4, 0,  0,    0},
                    HopelessCase{"UnderAStep",       2.5e19, 7.9e4, 7.2e4, 0,  0,    0},
                    HopelessCase{"UnderAStepNearRp", 2.5e19, 7.9e4, 7.2e4, 0,  0,    10},
                    HopelessCase{"UnderAStepHeld",   2.5e19, 240,  200,   7.5, 12.5, 10}),
    [](const testing::TestParamInfo<HopelessCase>& row) { return std::string(row.param.name); });
// clang-format on

// Voc requested below both Vch and Vf, all three within reach: Voc lies
// above Vf for every choice, so the best pin the two together just above
// Vf's request or below Voc's, with RS3//RS4 near RS3, and RS1 + RS2 within
// a narrow range beside the RS2 that Vch allows, small beside it. On E12,
// where that range spans more RS2 than it holds RS1, from a seed too.
class VocBelowBoth : public testing::TestWithParam<HopelessCase> {};

TEST_P(VocBelowBoth, GiveTheExhaustiveRanking) {
  ExpectTheExhaustiveRanking(SeriesValues(Series::E12), GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, VocBelowBoth,
    testing::Values(HopelessCase{"High",           8.2e4, 4.58e4, 8.2e4, 0,   0,    0},
                    HopelessCase{"HighTinyRp",     8.2e4, 4.58e4, 8.2e4, 0,   0,    9.53e-44},
                    HopelessCase{"HighNearRp",     8.2e4, 4.58e4, 8.2e4, 0,   0,    0.33},
                    HopelessCase{"HighHeld",       8.2e4, 4.58e4, 8.2e4, 0.2, 0.5,  0.33},
                    HopelessCase{"VchLower",       2e4,   4.58e4, 8.2e4, 0,   0,    0},
                    HopelessCase{"Middle",         3000,  1500,   2600,  0,   0,    0},
                    HopelessCase{"MiddleNearRp",   3000,  1500,   2600,  0,   0,    10},
                    HopelessCase{"MiddleHeld",     3000,  1500,   2600,  7.5, 12.5, 10},
                    HopelessCase{"Low",            51.85, 22.875, 40,    0,   0,    0}),
    [](const testing::TestParamInfo<HopelessCase>& row) { return std::string(row.param.name); });
// clang-format on

// Voc met or below the reference with Vch or Vf requested above every Voc
// it allows, so that Voc caps them: the sum then rises with Voc nearly as
// fast as Voc's own score does, which pins Voc to a narrow range however
// far the others lie. Over E12, from a seed too.
class VocCapsTheOthers : public testing::TestWithParam<HopelessCase> {};

TEST_P(VocCapsTheOthers, GiveTheExhaustiveRanking) {
  ExpectTheExhaustiveRanking(SeriesValues(Series::E12), GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, VocCapsTheOthers,
    testing::Values(
        // Voc below the reference, Vch within reach but above every Voc a
        // score of 200 allows, Vf out of reach by all of it: the least Voc
        // ranks first, with the largest Vch beside it.
        HopelessCase{"VocBelowTheReference",         38.2, 1.22, kHuge,   0,   0,    0},
        HopelessCase{"VocBelowTheReferenceNearRp",   38.2, 1.22, kHuge,   0,   0,    10},
        HopelessCase{"VocBelowTheReferenceHeld",     38.2, 1.22, kHuge,   7.5, 12.5, 10},
        HopelessCase{"VocBelowTheReferenceHeldNoRp", 38.2, 1.22, kHuge,   7.5, 12.5, 0},
        // Voc met, Vch beyond its reach, Vf far beyond it (its score alike
        // to a step or less): Vch as near Voc as RS2 small beside RP allows.
        HopelessCase{"VocMetVchAboveReach",          1.98e6, 32.2, 3.82e15, 0,   0,    0},
        HopelessCase{"VocMetVchAboveReachNearRp",    1.98e6, 32.2, 3.82e15, 0,   0,    10},
        HopelessCase{"VocMetVchAboveReachTinyRp",    1.98e6, 32.2, 3.82e15, 0,   0,    6e-39},
        HopelessCase{"VocMetVchAboveReachHeld",      1.98e6, 32.2, 3.82e15, 7.5, 12.5, 10},
        // Met exactly by (0.1, 0.1, 0.47, 10), RS2 the least and RS3//RS4
        // the largest such a Voc allows, its copies a decade apart and RS3
        // and RS4 swapped, the first among the seed's every-eighth values:
        // from the seed on the sum pins Voc to a millionth and Vch to just
        // below it, which leaves RS3//RS4 no less than the best one's.
        HopelessCase{"VocMetExactlyVchAboveReach",   1.98e6, 3.3247234042553191, 3.82e15, 0, 0, 0},
        HopelessCase{"VocMetExactlyVchAboveReachNearRp", 1.98e6, 3.3247234042553191, 3.82e15, 0, 0, 1},
        // Vch and Voc within reach, Vf so far that only the choices within
        // a step of the most it reaches tie the best score: RS3 the least,
        // RH near the top, RS2 with it, and Vch small.
        HopelessCase{"VchVocMetVfAtTheTop",          3564, 83860, 9.47e16, 0,   0,    0},
        HopelessCase{"VchVocMetVfAtTheTopNearRp",    3564, 83860, 9.47e16, 0,   0,    10},
        HopelessCase{"VchVocMetVfAtTheTopHeld",      3564, 83860, 9.47e16, 0.05, 0.2, 0.1},
        // Vch within reach yet far above the Voc met, Vf far above too: Vf
        // ties the best score only just under the least Voc, which pins RH/RP
        // and RH/RS3 together, and the Vch every RS2 leaves (a few volts
        // below Voc at most) decides how far above it Voc may lie.
        HopelessCase{"VchFarAboveVocMet",            6.72e4, 12.5, 1.78e13, 0,   0,    0},
        HopelessCase{"VchFarAboveVocMetNearRp",      6.72e4, 12.5, 1.78e13, 0,   0,    0.22},
        HopelessCase{"VchFarAboveVocMetFartherVf",   6.72e4, 12.5, 3e15,    0,   0,    0},
        HopelessCase{"VchFarAboveVocMetFarthestVf",  6.72e4, 12.5, 1e17,    0,   0,    4.7},
        HopelessCase{"VchFarAboveVocMetHeld",        6.72e4, 12.5, 1.78e13, 0.1, 0.5,  0.33},
        HopelessCase{"VchFarAboveVocMetHeldNoRp",    6.72e4, 12.5, 1.78e13, 0.1, 0.5,  0},
        // Voc on gel's over-charge top (2.400 V a cell), Vf so far above
        // that it ranks by the most Voc's window lets it reach.
        HopelessCase{"VocOnTheWindowsTop",           10.2, 14.4, 1e11,    0,   0,    0,  0, false, 0, 6},
        HopelessCase{"VocOnTheWindowsTopNearRp",     10.2, 14.4, 1e11,    0,   0,    10, 0, false, 0, 6},
        HopelessCase{"VocOnTheWindowsTopHeld",       10.2, 14.4, 1e11,    7.5, 12.5, 10, 0, false, 0, 6}),
    [](const testing::TestParamInfo<HopelessCase>& row) { return std::string(row.param.name); });
// clang-format on

// The same requests over E192 with RS3//RS4 free, as the window stores them:
// the search finishes (the benchmark times it), with five choices whose
// score is the one no choice can beat: for Vf out of reach by far, every
// score is 1/0.005 = 200.
TEST(BestDividers, HopelessRequestsOverE192Finish) {
  engine::DesignState s = Design(12, 85, 125, 1e30, 10);
  const auto best = BestDividers(s, Series::E192, 5, kFree);
  ASSERT_EQ(best.size(), 5u);
  for (const DividerChoice& c : best) EXPECT_EQ(c.score, 200.0);
  // Only the sum ranks them, so the best meets Vch and Voc closely.
  EXPECT_LT(std::fabs(best[0].voc / s.pVoc - 1), 1e-4);
  EXPECT_LT(std::fabs(best[0].vch / s.pVch - 1), 1e-4);
  s = Design(12, 1, 125, 117, 10);
  EXPECT_EQ(BestDividers(s, Series::E192, 5, kFree).size(), 5u);
}

// A series of E48's size and more is searched from a seed (every eighth
// value and, when free, the held search): still the exhaustive ranking.
TEST(BestDividers, SeededSearchOverE48EqualsTheExhaustiveSearch) {
  const std::vector<double> e48 = SeriesValues(Series::E48);
  ASSERT_GE(e48.size(), 240u);
  const engine::DesignState s = Design(12, 85, 125, 117, 10);
  for (const double spread : {0.25, kFree}) {
    SCOPED_TRACE(spread == kFree ? "RP free" : "RP held");
    EXPECT_TRUE(SameDividers(BestDividers(s, Series::E48, 3, spread),
                             BruteDividers(e48, TargetsOf(s, spread), 3)));
  }
}

}  // namespace
}  // namespace advisor
