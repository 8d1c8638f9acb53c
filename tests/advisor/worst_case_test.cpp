#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "engine/engine.h"
#include "test_support.h"

namespace advisor {
namespace {

// The worked example's picks; the battery plays no part in the worst case.
engine::DesignState Picks() {
  return testing_support::WorkedPicks();
}

// The inputs as the record holds them.
const double rs1 = 51, rs2 = 4.7f, rs3 = 11, rs4 = 120, rg1 = 2, rg2 = 5.1f, rovc2 = 220;
const double rset = 11.5f, rs = 0.1f, rovc1 = 10;
// Corner factors of the default tolerances: resistors and RS 1 %, reference 1.5 %.
const double up = 1 + 0.01, dn = 1 - 0.01, refUp = 2.3 * (1 + 0.015), refDn = 2.3 * (1 - 0.015);

double Vch(double ref, double a, double b, double c, double d) {
  const double rp = c * d / (c + d);
  return ref * (a + b + rp) / (b + rp);
}
double Voc(double ref, double a, double b, double c, double d) {
  const double rp = c * d / (c + d);
  return ref * (a + b + rp) / rp;
}
double Vf(double ref, double a, double b, double c) {
  return ref * (a + b + c) / c;
}

struct CornerCase {
  const char* name;
  std::function<double(const WorstCase&)> end;
  double want;  // the relation evaluated directly at the corner worked out by hand
};

class WorstCorners : public testing::TestWithParam<CornerCase> {};

TEST_P(WorstCorners, AreTheHandWorkedCorners) {
  const CornerCase& c = GetParam();
  EXPECT_DOUBLE_EQ(c.end(Worst(Picks(), Tolerances{})), c.want);
}

// Which way each input pushes: Vch rises with RS1 and falls with RS2 and RP;
// Voc rises with RH and falls with RP; Vf rises with RH and falls with RS3;
// Itc rises with RG1 and falls with RSET and RS; Ibulk rises with RG1 and
// falls with RG2 and RS; Ioct rises with ROVC1 and falls with RS and ROVC2.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Defaults, WorstCorners,
    testing::Values(
        CornerCase{"VchHigh",   [](const WorstCase& w) { return w.vch.high; },   Vch(refUp, rs1 * up, rs2 * dn, rs3 * dn, rs4 * dn)},
        CornerCase{"VchLow",    [](const WorstCase& w) { return w.vch.low; },    Vch(refDn, rs1 * dn, rs2 * up, rs3 * up, rs4 * up)},
        CornerCase{"VchNominal",[](const WorstCase& w) { return w.vch.nominal; }, Vch(2.3, rs1, rs2, rs3, rs4)},
        CornerCase{"VocHigh",   [](const WorstCase& w) { return w.voc.high; },   Voc(refUp, rs1 * up, rs2 * up, rs3 * dn, rs4 * dn)},
        CornerCase{"VocLow",    [](const WorstCase& w) { return w.voc.low; },    Voc(refDn, rs1 * dn, rs2 * dn, rs3 * up, rs4 * up)},
        CornerCase{"VfHigh",    [](const WorstCase& w) { return w.vf.high; },    Vf(refUp, rs1 * up, rs2 * up, rs3 * dn)},
        CornerCase{"VfLow",     [](const WorstCase& w) { return w.vf.low; },     Vf(refDn, rs1 * dn, rs2 * dn, rs3 * up)},
        CornerCase{"VfNominal", [](const WorstCase& w) { return w.vf.nominal; }, Vf(2.3, rs1, rs2, rs3)},
        CornerCase{"ItcHigh",   [](const WorstCase& w) { return w.itc.high; },   0.115 / (rset * dn) * (rg1 * up) / 5 / (rs * dn) * 1000},
        CornerCase{"ItcLow",    [](const WorstCase& w) { return w.itc.low; },    0.115 / (rset * up) * (rg1 * dn) / 5 / (rs * up) * 1000},
        CornerCase{"IbulkHigh", [](const WorstCase& w) { return w.ibulk.high; }, (rg1 * up) / (rg2 * dn) / (rs * dn) / 1.852},
        CornerCase{"IbulkLow",  [](const WorstCase& w) { return w.ibulk.low; },  (rg1 * dn) / (rg2 * up) / (rs * up) / 1.852},
        CornerCase{"IbulkNominal", [](const WorstCase& w) { return w.ibulk.nominal; }, rg1 / rg2 / rs / 1.852},
        CornerCase{"IoctHigh",  [](const WorstCase& w) { return w.ioct.high; },  (rovc1 * up) / 1.852 / (rs * dn) / (rovc2 * dn)},
        CornerCase{"IoctLow",   [](const WorstCase& w) { return w.ioct.low; },   (rovc1 * dn) / 1.852 / (rs * up) / (rovc2 * up)}),
    [](const testing::TestParamInfo<CornerCase>& row) { return std::string(row.param.name); });
// clang-format on

// The separate tolerance of RS: only the currents move with it.
TEST(Worst, SenseToleranceMovesOnlyTheCurrents) {
  const WorstCase none = Worst(Picks(), Tolerances{0, 0, 0});
  const WorstCase sense = Worst(Picks(), Tolerances{0, 0.05, 0});
  for (const auto* b : {&none.vch, &none.voc, &none.vf, &none.itc, &none.ioct, &none.ibulk}) {
    EXPECT_EQ(b->low, b->nominal);
    EXPECT_EQ(b->high, b->nominal);
  }
  EXPECT_EQ(sense.vf.low, none.vf.low);
  EXPECT_EQ(sense.vch.high, none.vch.high);
  EXPECT_DOUBLE_EQ(sense.ibulk.high, none.ibulk.nominal / 0.95);
  EXPECT_DOUBLE_EQ(sense.ioct.low, none.ioct.nominal / 1.05);
  EXPECT_DOUBLE_EQ(sense.itc.high, none.itc.nominal / 0.95);
}

// Each band depends on its own inputs only.
TEST(Worst, BandsIgnoreInputsTheyDoNotDependOn) {
  engine::DesignState other = Picks();
  other.pFRS4 = 33;  // not in Vf
  other.pFRG2 = 10;  // not in Itc
  other.pFROVC2 = 100;
  const WorstCase a = Worst(Picks(), Tolerances{});
  const WorstCase b = Worst(other, Tolerances{});
  EXPECT_EQ(a.vf.low, b.vf.low);
  EXPECT_EQ(a.vf.high, b.vf.high);
  EXPECT_EQ(a.itc.low, b.itc.low);
  EXPECT_EQ(a.itc.high, b.itc.high);
  EXPECT_NE(a.voc.high, b.voc.high);
  EXPECT_NE(a.ibulk.high, b.ibulk.high);
}

// 10^5 seeded uniform draws within the tolerances: every sample lies inside
// its band (to 1e-12 relative: the relations are monotonic in exact
// arithmetic, but RS2 and RP appear twice in Vch, so rounding may step an
// ulp outside), and the extremes of the samples come close to the ends: at
// least 85 % of the way from the nominal value, where a band built from too
// few corners, or from the wrong ones, would lie well inside or outside.
TEST(Worst, MonteCarloSamplesStayInsideAndReachTheEnds) {
  const engine::DesignState s = Picks();
  const Tolerances tol{0.01, 0.02, 0.015};
  const WorstCase w = Worst(s, tol);
  std::mt19937_64 rng(100000);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  struct Seen {
    double low = 1e300, high = -1e300;
  };
  Seen vch, voc, vf, itc, ioct, ibulk;
  auto see = [](Seen& seen, const Band& band, double y, const char* name) {
    EXPECT_GE(y, band.low * (1 - 1e-12)) << name;
    EXPECT_LE(y, band.high * (1 + 1e-12)) << name;
    seen.low = std::min(seen.low, y);
    seen.high = std::max(seen.high, y);
  };
  for (int i = 0; i < 100000; ++i) {
    const double ref = 2.3 * (1 + tol.reference * u(rng));
    const double a = rs1 * (1 + tol.resistor * u(rng)), b = rs2 * (1 + tol.resistor * u(rng));
    const double c = rs3 * (1 + tol.resistor * u(rng)), d = rs4 * (1 + tol.resistor * u(rng));
    const double g1 = rg1 * (1 + tol.resistor * u(rng)), g2 = rg2 * (1 + tol.resistor * u(rng));
    const double set = rset * (1 + tol.resistor * u(rng)), r = rs * (1 + tol.sense * u(rng));
    const double o1 = rovc1 * (1 + tol.resistor * u(rng)), o2 = rovc2 * (1 + tol.resistor * u(rng));
    see(vch, w.vch, Vch(ref, a, b, c, d), "Vch");
    see(voc, w.voc, Voc(ref, a, b, c, d), "Voc");
    see(vf, w.vf, Vf(ref, a, b, c), "Vf");
    see(itc, w.itc, 0.115 / set * g1 / 5 / r * 1000, "Itc");
    see(ibulk, w.ibulk, g1 / g2 / r / 1.852, "Ibulk");
    see(ioct, w.ioct, o1 / 1.852 / r / o2, "Ioct");
    if (testing::Test::HasFailure()) break;
  }
  auto reaches = [](const Seen& seen, const Band& band, const char* name) {
    EXPECT_GE((seen.high - band.nominal) / (band.high - band.nominal), 0.85) << name;
    EXPECT_GE((band.nominal - seen.low) / (band.nominal - band.low), 0.85) << name;
  };
  reaches(vch, w.vch, "Vch");
  reaches(voc, w.voc, "Voc");
  reaches(vf, w.vf, "Vf");
  reaches(itc, w.itc, "Itc");
  reaches(ibulk, w.ibulk, "Ibulk");
  reaches(ioct, w.ioct, "Ioct");
}

// The record's stored achieved fields belong to whatever back-calculation ran
// last; the bands come from the chosen values alone.
TEST(Worst, IgnoresTheStoredAchievedValues) {
  engine::DesignState stale = Picks();
  stale.pFVch = 1;
  stale.pFVoc = 2;
  stale.pFVf = 3;
  stale.pFItc = 4;
  stale.pFIoct = 5;
  stale.pFIbulk = 6;
  const WorstCase a = Worst(Picks(), Tolerances{});
  const WorstCase b = Worst(stale, Tolerances{});
  EXPECT_DOUBLE_EQ(b.vf.nominal, Vf(2.3, rs1, rs2, rs3));
  EXPECT_EQ(a.vch.nominal, b.vch.nominal);
  EXPECT_EQ(a.ibulk.nominal, b.ibulk.nominal);
  EXPECT_EQ(a.ioct.high, b.ioct.high);
}

// The largest relative distance of Vf from its nominal over the eight
// corners of RS1, RS2, RS3 at tolerance t, the reference exact: worked out
// here directly, corner by corner.
double VfSpread(double a, double b, double c, double t) {
  const double nominal = Vf(2.3, a, b, c);
  double spread = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const double x = a * (corner & 1 ? 1 + t : 1 - t);
    const double y = b * (corner & 2 ? 1 + t : 1 - t);
    const double z = c * (corner & 4 ? 1 + t : 1 - t);
    spread = std::max(spread, std::fabs(Vf(2.3, x, y, z) / nominal - 1));
  }
  return spread;
}

// On both sides of each grade: an allowance one part in 10^9 above the
// spread at that grade makes it the loosest that does; one part below, the
// next tighter grade (none after the tightest).
TEST(LoosestTolerance, IsFoundExactlyOnBothSidesOfEachGrade) {
  const double grades[] = {0.05, 0.02, 0.01, 0.005, 0.0025, 0.001, 0.0005};
  for (std::size_t i = 0; i < std::size(grades); ++i) {
    const double spread = VfSpread(rs1, rs2, rs3, grades[i]);
    Judgement j;
    j.allowances.vf = spread * (1 + 1e-9);
    EXPECT_EQ(LoosestTolerance(Picks(), j), std::optional<double>(grades[i])) << grades[i];
    j.allowances.vf = spread * (1 - 1e-9);
    const std::optional<double> tighter =
        i + 1 < std::size(grades) ? std::optional<double>(grades[i + 1]) : std::nullopt;
    EXPECT_EQ(LoosestTolerance(Picks(), j), tighter) << "just below " << grades[i];
  }
}

// The worked example's picks with the default +/-0.5 %: by the corners above,
// 0.25 % spreads Vf by 0.5 % * 0.84..., 0.5 % by more than 0.5 %.
TEST(LoosestTolerance, OfTheWorkedExampleAndOfPicksThatCannotWork) {
  EXPECT_GT(VfSpread(rs1, rs2, rs3, 0.005), 0.005);
  EXPECT_LE(VfSpread(rs1, rs2, rs3, 0.0025), 0.005);
  EXPECT_EQ(LoosestTolerance(Picks(), Judgement{}), std::optional<double>(0.0025));
  engine::DesignState none = Picks();
  none.pFRS3 = 0;
  EXPECT_EQ(LoosestTolerance(none, Judgement{}), std::nullopt);
  Judgement strict;
  strict.allowances.vf = 1e-5;
  EXPECT_EQ(LoosestTolerance(Picks(), strict), std::nullopt);
}

}  // namespace
}  // namespace advisor
