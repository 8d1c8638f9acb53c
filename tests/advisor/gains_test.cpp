#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/search.h"
#include "brute_force.h"
#include "engine/engine.h"
#include "test_support.h"

namespace advisor {
namespace {

using testing_support::BruteGains;
using testing_support::BruteOvercharge;
using testing_support::SameGains;
using testing_support::SameOvercharge;

// The worked example's current side: 12 Ah with the default percentages
// (Itc 48 mA, Ioct 0.24 A, Ibulk 2.4 A), RSET 11.5 k, RS 0.1 ohm, ROVC1 10 k.
engine::DesignState WorkedExample() {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  engine::SetBatteryCapacity(s, 12);
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pROVC1 = 10;
  return s;
}

// Seeded random current designs over every series, compared bit for bit
// with the exhaustive ranking (count 1 and 5).
TEST(BestGains, EqualsTheExhaustiveSearchOnRandomDesigns) {
  std::mt19937 rng(3909);
  std::uniform_real_distribution<double> percent(0.5, 1.5);
  std::uniform_real_distribution<double> resistor(1, 60);
  const double capacities[] = {6, 12, 24, 48};
  for (const Series series : {Series::Table, Series::E24, Series::E96}) {
    const std::vector<double> values = SeriesValues(series);
    for (int design = 0; design < 6; ++design) {
      engine::DesignState s;
      engine::SetBatteryCapacity(s, capacities[rng() % 4]);
      engine::SetSetpointPercent(s, engine::Setpoint::Itc, 0.4 * percent(rng));
      engine::SetSetpointPercent(s, engine::Setpoint::Ibulk, 20 * percent(rng));
      s.pRSET = static_cast<float>(resistor(rng));
      s.pRS = design % 2 ? 0.1f : static_cast<float>(percent(rng) / 10);
      SCOPED_TRACE("series " + std::to_string(static_cast<int>(series)) + ", design " +
                   std::to_string(design));
      const testing_support::GainTargets targets{s.pItc, s.pIbulk, s.pRSET, s.pRS};
      const std::vector<GainChoice> want = BruteGains(values, targets, 5);
      EXPECT_TRUE(SameGains(BestGains(s, series, 5), want));
      EXPECT_TRUE(SameGains(BestGains(s, series, 1), {want[0]}));
    }
  }
}

// By hand: Itc = 0.115/11.5*RG1/5/0.1*1000 = 20*RG1 mA, so RG1 = 2 gives
// 40 mA (-16.7 %, score 3.33 of its 5 %) and 3 gives 60 mA (+25 %, score 5).
// With RG1 = 2, Ibulk = 2/RG2/0.1852 is 2.2977 A with 4.7 (-4.3 %, score 2.13
// of its 2 %): that leads with score 3.33. Next RG1 = 3 with 6.8 (2.3822 A,
// -0.74 %): score 5 from Itc, ahead of RG1 = 2 with 5.1 (2.1175 A, -11.8 %,
// score 5.9), although the latter's largest error is the smaller.
TEST(BestGains, WorkedExampleByHand) {
  const auto best = BestGains(WorkedExample(), Series::Table, 2);
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].rg1, 2);
  EXPECT_EQ(best[0].rg2, 4.7);
  EXPECT_EQ(best[1].rg1, 3);
  EXPECT_EQ(best[1].rg2, 6.8);
  EXPECT_NEAR(best[0].itc, 40.0, 1e-4);  // RSET and RS are singles: 11.5 exact, 0.1 not
  EXPECT_NEAR(best[0].ibulk, 2.29769, 1e-5);
  EXPECT_NEAR(best[1].ibulk, 2.38216, 1e-5);
  EXPECT_NEAR(best[0].error, 1.0 / 6, 1e-6);
  EXPECT_NEAR(best[0].score, 1.0 / 6 / 0.05, 1e-5);
  EXPECT_NEAR(best[1].error, 0.25, 1e-6);
  EXPECT_NEAR(best[1].score, 5, 1e-5);
}

TEST(BestOvercharge, EqualsTheExhaustiveSearchOnRandomDesigns) {
  std::mt19937 rng(1852);
  std::uniform_real_distribution<double> unit(0.5, 1.5);
  for (const Series series : {Series::Table, Series::E24, Series::E96}) {
    const std::vector<double> values = SeriesValues(series);
    for (int design = 0; design < 6; ++design) {
      engine::DesignState s;
      engine::SetBatteryCapacity(s, 12);
      engine::SetSetpointPercent(s, engine::Setpoint::Ioct, 2 * unit(rng));
      s.pROVC1 = static_cast<float>(10 * unit(rng));
      s.pRS = static_cast<float>(0.1 * unit(rng));
      SCOPED_TRACE("series " + std::to_string(static_cast<int>(series)) + ", design " +
                   std::to_string(design));
      const testing_support::OverchargeTargets targets{s.pIoct, s.pROVC1, s.pRS};
      EXPECT_TRUE(
          SameOvercharge(BestOvercharge(s, series, 5), BruteOvercharge(values, targets, 5)));
      EXPECT_TRUE(
          SameOvercharge(BestOvercharge(s, series, 1), BruteOvercharge(values, targets, 1)));
    }
  }
}

// ROVC1 1.852 and RS 1 make Ioct = 1/ROVC2: 1.25 A for 0.8 and 0.75 A for 4/3,
// both exactly 25 % from 1 A; the smaller ROVC2 goes first.
TEST(BestOvercharge, TiesGoToTheSmallerRovc2) {
  const auto best = detail::SearchOvercharge({4.0 / 3, 3, 0.8}, {1, 1.852, 1}, 3);
  ASSERT_EQ(best.size(), 3u);
  ASSERT_EQ(best[0].error, best[1].error) << "the tie the test is about";
  EXPECT_EQ(best[0].rovc2, 0.8);
  EXPECT_EQ(best[1].rovc2, 4.0 / 3);
  EXPECT_EQ(best[2].rovc2, 3);
}

// By hand: Ioct = 10/1.852/0.1/ROVC2 = 53.996/ROVC2 A against 0.24 A wants
// 224.98 k; the table's 220 gives 0.24544 A (+2.3 %), 240 gives 0.22498 A
// (-6.3 %). Asking for more than there are gives all 58.
TEST(BestOvercharge, WorkedExampleByHand) {
  const auto best = BestOvercharge(WorkedExample(), Series::Table, 100);
  ASSERT_EQ(best.size(), 58u);
  EXPECT_EQ(best[0].rovc2, 220);
  EXPECT_NEAR(best[0].ioct, 0.245435, 1e-5);
  EXPECT_NEAR(best[0].error, 0.02265, 1e-4);
  EXPECT_EQ(best[1].rovc2, 240);
  EXPECT_NEAR(best[1].ioct, 0.224982, 1e-5);
}

// ROVC1 chosen too: equal to the exhaustive ranking over the table, E24
// and E96, with pROVC1 given (ties go to the ROVC1 nearest it) and not.
TEST(BestOverchargePair, EqualsTheExhaustiveSearch) {
  std::mt19937 rng(2402);
  std::uniform_real_distribution<double> unit(0.5, 1.5);
  for (const Series series : {Series::Table, Series::E24, Series::E96}) {
    const std::vector<double> values = SeriesValues(series);
    for (int design = 0; design < 4; ++design) {
      engine::DesignState s;
      engine::SetBatteryCapacity(s, 12);
      engine::SetSetpointPercent(s, engine::Setpoint::Ioct, 2 * unit(rng));
      s.pROVC1 = design == 3 ? 0.0f : static_cast<float>(10 * unit(rng));
      s.pRS = static_cast<float>(0.1 * unit(rng));
      SCOPED_TRACE("series " + std::to_string(static_cast<int>(series)) + ", design " +
                   std::to_string(design));
      const testing_support::OverchargeTargets targets{s.pIoct, s.pROVC1, s.pRS};
      for (const std::size_t count : {std::size_t{1}, std::size_t{6}}) {
        EXPECT_TRUE(SameOvercharge(BestOverchargePair(s, series, count),
                                   testing_support::BruteOverchargePair(values, targets, count)));
      }
    }
  }
}

// The worked example (Ioct 0.24 A, RS 0.1 ohm, pROVC1 10 k) wants ROVC2/ROVC1
// = 1/(1.852*0.1*0.24) = 22.498. E24 comes closest with 22.5 (Ioct
// 0.23998 A, -0.008 %) as 27/1.2 and 36/1.6, at every scale, all with errors
// equal to 1e-9. They go by ROVC1's distance from the 10 k given: 12 k (a
// factor 1.2), 16 k (1.6), 1.6 k (6.25), 1.2 k (8.3).
TEST(BestOverchargePair, TiesAcrossDecadesGoToTheRovc1NearestTheOneGiven) {
  const auto best = BestOverchargePair(WorkedExample(), Series::E24, 4);
  ASSERT_EQ(best.size(), 4u);
  EXPECT_EQ(std::make_pair(best[0].rovc1, best[0].rovc2), std::make_pair(12.0, 270.0));
  EXPECT_NEAR(best[0].ioct, 0.239981, 1e-6);
  EXPECT_NEAR(best[0].error, 8.0e-5, 1e-6);
  EXPECT_EQ(std::make_pair(best[1].rovc1, best[1].rovc2), std::make_pair(16.0, 360.0));
  EXPECT_EQ(std::make_pair(best[2].rovc1, best[2].rovc2), std::make_pair(1.6, 36.0));
  EXPECT_EQ(std::make_pair(best[3].rovc1, best[3].rovc2), std::make_pair(1.2, 27.0));
  for (const OverchargeChoice& c : best) {
    EXPECT_EQ(std::round(c.error * 1e9), std::round(best[0].error * 1e9));
  }
}

// RSET 0.115 and RS 1 make Itc = RG1/5*1000: 600 and 1000 mA for RG1 3 and 5,
// exactly 25 % either side of 800, so the two tie on the Itc error; RG1 5
// with RG2 10 meets Ibulk exactly and must win on the sum although RG1 3 is
// seen first.
TEST(BestGains, TiesOfTheItcErrorGoToTheSum) {
  const std::vector<double> values{3, 5, 6.8, 8.2, 10, 12, 15};
  const detail::GainRequest request{800, 5.0 / 10 / 1 / 1.852, 0.115, 1};
  const auto best = detail::SearchGains(values, request, 1);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0].rg1, 5);
  EXPECT_EQ(best[0].rg2, 10);
  EXPECT_EQ(best[0].error, 0.25);
  EXPECT_TRUE(SameGains(best, BruteGains(values, {800, request.ibulk, 0.115, 1}, 1)));
}

// Pairs of the same ratio RG1/RG2 give the same Ibulk to the bit, so a later
// pair can tie a kept one exactly at the search's bound and win on the sum.
// These requests (a scan over requests near achievable ones) each lose a
// choice when the RG2 bounds are not widened beyond rounding.
TEST(BestGains, KeepsChoicesTiedExactlyAtTheBound) {
  const std::vector<double> values{1, 1.5, 2, 2.5, 3, 4, 5, 6, 7.5, 8, 10, 12, 15, 16, 20};
  struct Request {
    double itc, ibulk;
  };
  // clang-format off
  const Request requests[] = {{1485, 0.085493160547156208},
                              {1070, 0.10691144708423325},
                              {1960, 0.22462203023758098},
                              {1980, 0.084233261339092869},
                              {1272, 0.039686825053995678},
                              {2592, 0.079193664506839456},
                              {2160, 0.079373650107991356},
                              {1248, 0.098092152627789767}};
  // clang-format on
  for (const Request& r : requests) {
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      SCOPED_TRACE(std::to_string(r.itc) + " mA, count " + std::to_string(count));
      EXPECT_TRUE(SameGains(detail::SearchGains(values, {r.itc, r.ibulk, 0.115, 1}, count),
                            BruteGains(values, {r.itc, r.ibulk, 0.115, 1}, count)));
    }
  }
}

// A tie exactly at the search's bound. With RSET 0.115 and RS 1, Itc is
// 200 mA per kOhm of RG1; the request and the Itc allowance are set so that
// RG1 = 1 scores 2.0000000001 and RG1 = 2 scores 2.0000000003, both 2 as the
// ranking rounds them. RG1 = 1 (with RG2 5.05, 1 % off in Ibulk) is seen and
// kept first; RG1 = 2 with RG2 10 meets Ibulk exactly and wins on the sum,
// though its score lies above the kept one's rounded score. A search that
// bounds by the rounded score without widening it passes RG1 = 2 over.
TEST(BestGains, KeepsAChoiceTiedAtTheBoundThatWinsOnTheSum) {
  const std::vector<double> values{1, 2, 5.05, 10};
  const double r = 2.0000000001 / 2.0000000003;  // the ratio of the two Itc errors
  const double u = (1 + r) / (1 + 2 * r);        // 200 mA / the requested Itc
  detail::GainRequest request{200 / u, 2.0 / 10 / 1 / 1.852, 0.115, 1};
  request.allowances.itc = (1 - u) / 2.0000000001;
  const auto best = detail::SearchGains(values, request, 1);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0].rg1, 2);
  EXPECT_EQ(best[0].rg2, 10);
  EXPECT_NEAR(best[0].score, 2.0000000003, 1e-13);
  testing_support::GainTargets targets{request.itc, request.ibulk, 0.115, 1};
  targets.allowances = request.allowances;
  EXPECT_TRUE(SameGains(best, BruteGains(values, targets, 1)));
}

struct EmptyCase {
  const char* name;
  float pRSET, pRS, pItc, pIbulk, pROVC1, pIoct;
  bool gains, overcharge, pair;  // expected non-empty
};

class CurrentsEmpty : public testing::TestWithParam<EmptyCase> {};

TEST_P(CurrentsEmpty, NeedPositiveInputs) {
  const EmptyCase& c = GetParam();
  engine::DesignState s;
  s.pRSET = c.pRSET;
  s.pRS = c.pRS;
  s.pItc = c.pItc;
  s.pIbulk = c.pIbulk;
  s.pROVC1 = c.pROVC1;
  s.pIoct = c.pIoct;
  EXPECT_EQ(!BestGains(s, Series::Table, 3).empty(), c.gains);
  EXPECT_EQ(!BestOvercharge(s, Series::Table, 3).empty(), c.overcharge);
  EXPECT_EQ(!BestOverchargePair(s, Series::Table, 3).empty(), c.pair);
  EXPECT_TRUE(BestGains(s, Series::Table, 0).empty());
  EXPECT_TRUE(BestOvercharge(s, Series::Table, 0).empty());
  EXPECT_TRUE(BestOverchargePair(s, Series::Table, 0).empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, CurrentsEmpty,
    testing::Values(EmptyCase{"AllGiven",     11.5f, 0.1f, 48, 2.4f, 10, 0.24f, true,  true, true},
                    EmptyCase{"RsetZero",     0,     0.1f, 48, 2.4f, 10, 0.24f, false, true, true},
                    EmptyCase{"RsZero",       11.5f, 0,    48, 2.4f, 10, 0.24f, false, false, false},
                    EmptyCase{"RsNegative",   11.5f, -0.1f, 48, 2.4f, 10, 0.24f, false, false, false},
                    EmptyCase{"ItcZero",      11.5f, 0.1f, 0,  2.4f, 10, 0.24f, false, true, true},
                    EmptyCase{"IbulkZero",    11.5f, 0.1f, 48, 0,    10, 0.24f, false, true, true},
                    EmptyCase{"Rovc1Zero",    11.5f, 0.1f, 48, 2.4f, 0,  0.24f, true,  false, true},
                    EmptyCase{"Rovc1Negative", 11.5f, 0.1f, 48, 2.4f, -10, 0.24f, true, false, true},
                    EmptyCase{"IoctZero",     11.5f, 0.1f, 48, 2.4f, 10, 0,     true,  false, false}),
    [](const testing::TestParamInfo<EmptyCase>& row) { return std::string(row.param.name); });
// clang-format on

}  // namespace
}  // namespace advisor
