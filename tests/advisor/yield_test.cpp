// The yield estimate: its generator against published test vectors, its
// deviates' distribution, its shares against a direct count of the same
// boards, and what the worst case promises about it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/cells.h"
#include "advisor/parts.h"
#include "advisor/relations.h"
#include "advisor/yield_sampler.h"

namespace advisor {
namespace {

using detail::BoardSampler;
using detail::Parts;

// A 12 V, 12 Ah design near the edges on purpose, so that every share lies
// strictly between none and all and a miscount shows: Vf 13.8 V (2.30 V per
// cell, the top of the AGM float window), Vch 1.609 V and Voc 2.407 V per
// cell just above the bottoms of theirs, and currents requested a little off
// what the picks give (Itc 40 mA of 41.8, Ibulk 2.118 A of 2.15, Ioct
// 0.2454 A of 0.2575).
engine::DesignState EdgeDesign() {
  engine::DesignState s;
  s.pVRALV = 12;
  s.pVRALAH = 12;
  s.pFRS1 = 45.3f;
  s.pFRS2 = 4.7f;
  s.pFRS3 = 10;
  s.pFRS4 = 180;
  s.pFRG1 = 2;
  s.pFRG2 = 5.1f;
  s.pFROVC2 = 220;
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pROVC1 = 10;
  s.pItc = 41.8f;
  s.pIbulk = 2.15f;
  s.pIoct = 0.2575f;
  return s;
}

// --- The generator -------------------------------------------------------

TEST(YieldGenerator, SplitMixGivesItsPublishedSequenceFromZero) {
  std::uint64_t state = 0;
  const std::array<std::uint64_t, 4> want{0xe220a8397b1dcdafu, 0x6e789e6aa1b965f4u,
                                          0x06c45d188009454fu, 0xf88bb8a8724c81ecu};
  for (std::uint64_t w : want) EXPECT_EQ(detail::SplitMix64(state), w);
}

TEST(YieldGenerator, XoshiroStarStarGivesItsPublishedSequenceFromOneTwoThreeFour) {
  auto g = detail::Xoshiro256::FromState({1, 2, 3, 4});
  const std::array<std::uint64_t, 10> want{11520u,
                                           0u,
                                           1509978240u,
                                           1215971899390074240u,
                                           1216172134540287360u,
                                           607988272756665600u,
                                           16172922978634559625u,
                                           8476171486693032832u,
                                           10595114339597558777u,
                                           2904607092377533576u};
  for (std::uint64_t w : want) EXPECT_EQ(g.Next(), w);
}

TEST(YieldGenerator, UniformCoversZeroToOneWithoutOne) {
  // The largest 53-bit draw is one ulp below 1; the smallest is 0.
  EXPECT_EQ(static_cast<double>(~std::uint64_t{0} >> 11) * 0x1.0p-53, 1 - 0x1.0p-53);
  detail::Xoshiro256 g(7);
  double lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    const double u = g.Uniform01();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  }
  EXPECT_LT(lo, 1e-3);
  EXPECT_GT(hi, 1 - 1e-3);
}

// The log of the polar method is the program's own, so that no platform's
// libm can move a board across a window's edge.
TEST(YieldGenerator, PortableLogIsWithinFourUlpOfTheLibraryLog) {
  std::vector<double> xs{1.0,
                         0.5,
                         2.0,
                         1.4142135623730951,
                         1.4142135623730954,
                         0.7071067811865475,
                         std::nextafter(1.0, 0.0),
                         std::nextafter(1.0, 2.0),
                         0x1.0p-104,
                         std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::max(),
                         1e-30,
                         1e30};
  detail::Xoshiro256 g(3);
  for (int i = 0; i < 20000; ++i) xs.push_back(g.Uniform01() + 0x1.0p-60);
  for (double x : xs) {
    const double want = std::log(x);
    const double ulp = std::nextafter(std::fabs(want), 2 * std::fabs(want) + 1) - std::fabs(want);
    EXPECT_LE(std::fabs(detail::PortableLog(x) - want), 4 * (want == 0 ? 0x1.0p-1074 : ulp))
        << "x = " << x;
  }
}

// --- The deviates --------------------------------------------------------

struct Moments {
  double mean, sd, beyond3, lowest, highest;
};

Moments MomentsOf(Spread spread, int n) {
  BoardSampler sampler(Parts{}, Tolerances{}, 11, spread);
  double sum = 0, sum2 = 0, lowest = 0, highest = 0;
  int beyond = 0;
  for (int i = 0; i < n; ++i) {
    const double z = sampler.Deviate();
    sum += z;
    sum2 += z * z;
    beyond += std::fabs(z) > 3;
    lowest = std::min(lowest, z);
    highest = std::max(highest, z);
  }
  const double mean = sum / n;
  return Moments{mean, std::sqrt(sum2 / n - mean * mean), static_cast<double>(beyond) / n, lowest,
                 highest};
}

TEST(YieldDeviates, NormalHasUnitSpreadAndItsThreeSigmaTails) {
  // 400 000 deviates: the mean's sigma is 0.0016, the tail share's 0.00008.
  const Moments m = MomentsOf(Spread::Normal, 400000);
  EXPECT_NEAR(m.mean, 0.0, 0.008);
  EXPECT_NEAR(m.sd, 1.0, 0.005);
  EXPECT_NEAR(m.beyond3, 0.0027, 0.0004);
}

// The ziggurat's layers as Marsaglia and Tsang define them, checked with the
// library's exp and erfc: every layer of equal area V, the base layer (the
// rectangle to R and the tail beyond it) too, and the top layer closing on
// the density's peak.
TEST(YieldDeviates, TheZigguratsLayersEachHoldTheSameArea) {
  const detail::Ziggurat& z = detail::TheZiggurat();
  const auto f = [](double x) { return std::exp(-0.5 * x * x); };
  const double v = detail::Ziggurat::kV, r = detail::Ziggurat::kR;
  EXPECT_NEAR(r * f(r) + std::sqrt(std::acos(-1.0) / 2) * std::erfc(r / std::sqrt(2.0)), v, 1e-12);
  EXPECT_NEAR(z.x[0] * f(r), v, 1e-15);
  for (std::size_t i = 1; i < detail::Ziggurat::kLayers; ++i) {
    EXPECT_NEAR(z.x[i] * (f(z.x[i + 1]) - f(z.x[i])), v, 1e-10) << "layer " << i;
    EXPECT_LT(z.x[i + 1], z.x[i]);
  }
  EXPECT_EQ(z.x[detail::Ziggurat::kLayers], 0.0);
}

TEST(YieldGenerator, PortableExpIsWithinFourUlpOfTheLibraryExp) {
  detail::Xoshiro256 g(4);
  for (int i = 0; i < 20000; ++i) {
    const double x = -40 * g.Uniform01();
    const double want = std::exp(x);
    EXPECT_LE(std::fabs(detail::PortableExp(x) - want), 4 * (std::nextafter(want, 2 * want) - want))
        << "x = " << x;
  }
  EXPECT_EQ(detail::PortableExp(0.0), 1.0);
  EXPECT_EQ(detail::PortableExp(-800.0), 0.0);
}

// Binned against the normal distribution function: each bin's count within
// four of its own binomial sigmas, so a layer, wedge or tail drawn with the
// wrong density shows. The bins' edges fall on and between the layers, and
// the last ones beyond R hold only the tail.
TEST(YieldDeviates, NormalFollowsTheNormalDistributionInEveryBin) {
  BoardSampler sampler(Parts{}, Tolerances{}, 17, Spread::Normal);
  const int n = 2000000;
  // clang-format off
  const std::vector<double> edges{-1e9, -4.0, -3.442619855899, -3.0, -2.5, -2.0, -1.5, -1.0, -0.5, -0.2, 0.0,
                                  0.2, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.442619855899, 4.0, 1e9};
  // clang-format on
  std::vector<int> counts(edges.size() - 1, 0);
  for (int i = 0; i < n; ++i) {
    const double z = sampler.Deviate();
    const auto at = std::upper_bound(edges.begin(), edges.end(), z) - edges.begin() - 1;
    ++counts[static_cast<std::size_t>(at)];
  }
  const auto phi = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
  for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
    const double p = phi(edges[b + 1]) - phi(edges[b]);
    const double sigma = std::sqrt(n * p * (1 - p));
    EXPECT_NEAR(counts[b], n * p, 4 * sigma) << "bin from " << edges[b];
  }
}

TEST(YieldDeviates, UniformSpansMinusOneToOne) {
  const Moments m = MomentsOf(Spread::Uniform, 400000);
  EXPECT_NEAR(m.mean, 0.0, 0.005);
  EXPECT_NEAR(m.sd, 1 / std::sqrt(3.0), 0.003);
  EXPECT_GE(m.lowest, -1.0);
  EXPECT_LT(m.highest, 1.0);
  EXPECT_LT(m.lowest, -0.999);
  EXPECT_GT(m.highest, 0.999);
}

// Each part moves by its own tolerance: a third of it is one sigma.
TEST(YieldDeviates, EachPartSpreadsByItsOwnTolerance) {
  const Tolerances tol{0.02, 0.05, 0.015};
  const Parts nominal{2.3, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0.1};
  BoardSampler sampler(nominal, tol, 5, Spread::Normal);
  const int n = 100000;
  double ref2 = 0, rs12 = 0, rs2 = 0;
  for (int i = 0; i < n; ++i) {
    const Parts b = sampler.Next();
    ref2 += (b.ref / 2.3 - 1) * (b.ref / 2.3 - 1);
    rs12 += (b.rs1 / 10 - 1) * (b.rs1 / 10 - 1);
    rs2 += (b.rs / 0.1 - 1) * (b.rs / 0.1 - 1);
  }
  EXPECT_NEAR(std::sqrt(ref2 / n), 0.015 / 3, 0.0001);
  EXPECT_NEAR(std::sqrt(rs12 / n), 0.02 / 3, 0.0001);
  EXPECT_NEAR(std::sqrt(rs2 / n), 0.05 / 3, 0.0003);
}

// --- The shares against a direct count -----------------------------------

// Replays the sampler and judges each board afresh: per cell against the
// windows, both ends included; currents against their allowances.
Yield CountDirectly(const engine::DesignState& s, const Judgement& j, std::size_t draws,
                    std::uint64_t seed, Spread spread) {
  const ChemistryData& c = DataOf(j.chemistry);
  const double cells = std::round(s.pVRALV / 2.0);
  BoardSampler sampler(detail::ChosenParts(s), j.tolerances, seed, spread);
  std::array<std::size_t, 6> n{};
  const auto in = [&](double v, Window w) { return v / cells >= w.low && v / cells <= w.high; };
  const auto near = [](double got, double want, double allowed) {
    return std::fabs(got / want - 1) <= allowed;
  };
  for (std::size_t i = 0; i < draws; ++i) {
    const Parts b = sampler.Next();
    const double rp = b.rs3 * b.rs4 / (b.rs3 + b.rs4);
    n[0] += in(b.ref * (b.rs1 + b.rs2 + rp) / (b.rs2 + rp), c.chargeEnableCell);
    n[1] += in(b.ref * (b.rs1 + b.rs2 + rp) / rp, c.overchargeCell);
    n[2] += in(b.ref * (b.rs1 + b.rs2 + b.rs3) / b.rs3, c.floatCell);
    n[3] += near(0.115 / b.rset * b.rg1 / 5 / b.rs * 1000, s.pItc, j.allowances.itc);
    n[4] += near(b.rovc1 / 1.852 / b.rs / b.rovc2, s.pIoct, j.allowances.ioct);
    n[5] += near(b.rg1 / b.rg2 / b.rs / 1.852, s.pIbulk, j.allowances.ibulk);
  }
  const auto share = [&](std::size_t k) {
    return static_cast<double>(n[k]) / static_cast<double>(draws);
  };
  return Yield{share(0), share(1), share(2), share(3), share(4), share(5)};
}

void ExpectSame(const Yield& got, const Yield& want) {
  EXPECT_EQ(got.vch, want.vch);
  EXPECT_EQ(got.voc, want.voc);
  EXPECT_EQ(got.vf, want.vf);
  EXPECT_EQ(got.itc, want.itc);
  EXPECT_EQ(got.ioct, want.ioct);
  EXPECT_EQ(got.ibulk, want.ibulk);
}

TEST(Yield, EqualsADirectCountOfTheSameBoards) {
  struct Row {
    const char* name;
    Chemistry chemistry;
    Spread spread;
    std::uint64_t seed;
    double resistor;
  };
  // clang-format off
  const std::array<Row, 6> rows{{
      {"AGM, normal, seed 1",        Chemistry::Agm,     Spread::Normal,  1,  0.01},
      {"AGM, uniform, seed 1",       Chemistry::Agm,     Spread::Uniform, 1,  0.01},
      {"AGM, normal, seed 99, 2 %",  Chemistry::Agm,     Spread::Normal,  99, 0.02},
      {"gel, normal, seed 2",        Chemistry::Gel,     Spread::Normal,  2,  0.01},
      {"flooded, uniform, seed 3",   Chemistry::Flooded, Spread::Uniform, 3,  0.01},
      {"AGM, uniform, seed 4, 5 %",  Chemistry::Agm,     Spread::Uniform, 4,  0.05},
  }};
  // clang-format on
  const engine::DesignState s = EdgeDesign();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Judgement j;
    j.chemistry = row.chemistry;
    j.tolerances.resistor = row.resistor;
    const Yield got = EstimateYield(s, j, 3000, row.seed, row.spread);
    ExpectSame(got, CountDirectly(s, j, 3000, row.seed, row.spread));
  }
}

// The fixture only tests the counting if its shares are neither none nor all.
TEST(Yield, TheEdgeDesignLeavesEveryAgmShareBetweenNoneAndAll) {
  const Yield y = EstimateYield(EdgeDesign(), Judgement{}, 3000);
  for (double share : {y.vch, y.voc, y.vf, y.itc, y.ioct, y.ibulk}) {
    EXPECT_GT(share, 0.02);
    EXPECT_LT(share, 0.98);
  }
}

TEST(Yield, TheSameSeedGivesTheSameSharesAndAnotherSeedOthers) {
  const engine::DesignState s = EdgeDesign();
  ExpectSame(EstimateYield(s, Judgement{}, 5000, 8), EstimateYield(s, Judgement{}, 5000, 8));
  EXPECT_NE(EstimateYield(s, Judgement{}, 5000, 8).vf, EstimateYield(s, Judgement{}, 5000, 9).vf);
}

// The draws use integer and IEEE arithmetic only, so the default estimate
// (100 000 normal draws, seed 1) gives the same count on every platform: the
// figure below was recorded once from this build and must never move, on
// Linux or under the Windows build. As a check that it is a fair draw, the
// earlier sampler (Marsaglia's polar method, a generator independent of the
// ziggurat) counted 50039 on the same design: with a share near one half
// each count has a sigma of 158, their difference one of 224, and the two lie
// 15 apart.
TEST(Yield, TheDefaultEstimateIsTheSameOnEveryPlatform) {
  const Yield y = EstimateYield(EdgeDesign(), Judgement{});
  ExpectSame(y, CountDirectly(EdgeDesign(), Judgement{}, 100000, 1, Spread::Normal));
  EXPECT_EQ(y.vf * 100000, 50054);
}

// --- What the worst case promises ----------------------------------------

// A 12 V design near the middle of the AGM windows: Vf 2.269 V, Voc 2.441 V
// and Vch 1.712 V per cell, currents on their requests.
engine::DesignState CentredDesign() {
  engine::DesignState s = EdgeDesign();
  s.pFRS1 = 45.3f;
  s.pFRS2 = 3.9f;
  s.pFRS3 = 10;
  s.pFRS4 = 110;
  s.pItc = 40;
  s.pIbulk = 2.1175f;
  s.pIoct = 0.2454f;
  return s;
}

// Lowest and highest of a relation over the corners of its parts, each at
// nominal * (1 +/- tolerance), as the worst case takes them.
template <std::size_t N, class F>
std::array<double, 2> CornerBand(const std::array<double, N>& nominal,
                                 const std::array<double, N>& tol, F f) {
  std::array<double, 2> band{std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
  for (unsigned corner = 0; corner < (1u << N); ++corner) {
    std::array<double, N> x{};
    for (std::size_t i = 0; i < N; ++i) {
      x[i] = nominal[i] * (((corner >> i) & 1u) != 0 ? 1 + tol[i] : 1 - tol[i]);
    }
    const double y = f(x);
    band[0] = std::min(band[0], y);
    band[1] = std::max(band[1], y);
  }
  return band;
}

struct Bands {
  std::array<double, 2> vch, voc, vf, itc, ioct, ibulk;  // per cell for the voltages
};

Bands BandsOf(const engine::DesignState& s, const Tolerances& t) {
  const Parts p = detail::ChosenParts(s);
  const double cells = 6;
  const double r = t.resistor;
  const auto vch = [](const auto& x) {
    const double rp = x[3] * x[4] / (x[3] + x[4]);
    return x[0] * (x[1] + x[2] + rp) / (x[2] + rp) / 6;
  };
  const auto voc = [](const auto& x) {
    const double rp = x[3] * x[4] / (x[3] + x[4]);
    return x[0] * (x[1] + x[2] + rp) / rp / 6;
  };
  const auto vf = [](const auto& x) { return x[0] * (x[1] + x[2] + x[3]) / x[3] / 6; };
  static_cast<void>(cells);
  Bands b;
  b.vch = CornerBand<5>({p.ref, p.rs1, p.rs2, p.rs3, p.rs4}, {t.reference, r, r, r, r}, vch);
  b.voc = CornerBand<5>({p.ref, p.rs1, p.rs2, p.rs3, p.rs4}, {t.reference, r, r, r, r}, voc);
  b.vf = CornerBand<4>({p.ref, p.rs1, p.rs2, p.rs3}, {t.reference, r, r, r}, vf);
  b.itc = CornerBand<3>({p.rset, p.rg1, p.rs}, {r, r, t.sense},
                        [](const auto& x) { return 0.115 / x[0] * x[1] / 5 / x[2] * 1000; });
  b.ioct = CornerBand<3>({p.rovc1, p.rs, p.rovc2}, {r, t.sense, r},
                         [](const auto& x) { return x[0] / 1.852 / x[1] / x[2]; });
  b.ibulk = CornerBand<3>({p.rg1, p.rg2, p.rs}, {r, r, t.sense},
                          [](const auto& x) { return x[0] / x[1] / x[2] / 1.852; });
  return b;
}

bool BandInside(const std::array<double, 2>& band, Window w) {
  return w.low < band[0] && band[1] < w.high;
}
bool BandWithin(const std::array<double, 2>& band, double requested, double allowance) {
  return requested * (1 - allowance) < band[0] && band[1] < requested * (1 + allowance);
}

// Uniform parts never leave their tolerance, and every relation is monotonic
// in each part, so a board lies inside the worst-case band: where the band
// lies inside the window (or the allowance), every board does.
TEST(YieldWorstCase, UniformPartsAllPassWhereTheBandLiesInside) {
  struct Row {
    const char* name;
    Tolerances tolerances;
    bool inside;  // the band of every set-point lies inside its window or allowance
  };
  // clang-format off
  const std::array<Row, 3> rows{{
      {"0.2 % parts, 0.2 % reference: every band inside", {0.002, 0.002, 0.002}, true},
      {"0.1 % parts, trimmed reference",                  {0.001, 0.001, 0.0005}, true},
      {"1 % parts, 1.5 % reference: bands leave",         {0.01, 0.01, 0.015},   false},
  }};
  // clang-format on
  const engine::DesignState s = CentredDesign();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Judgement j;
    j.tolerances = row.tolerances;
    const Bands b = BandsOf(s, row.tolerances);
    const ChemistryData& c = DataOf(j.chemistry);
    const Allowances& a = j.allowances;
    const Yield y = EstimateYield(s, j, 20000, 1, Spread::Uniform);
    const std::array<std::pair<bool, double>, 6> checks{{
        {BandInside(b.vch, c.chargeEnableCell), y.vch},
        {BandInside(b.voc, c.overchargeCell), y.voc},
        {BandInside(b.vf, c.floatCell), y.vf},
        {BandWithin(b.itc, s.pItc, a.itc), y.itc},
        {BandWithin(b.ioct, s.pIoct, a.ioct), y.ioct},
        {BandWithin(b.ibulk, s.pIbulk, a.ibulk), y.ibulk},
    }};
    int inside = 0;
    for (const auto& [bandInside, share] : checks) {
      if (bandInside) {
        ++inside;
        EXPECT_EQ(share, 1.0);
      }
    }
    if (row.inside) {
      EXPECT_EQ(inside, 6);
    } else {
      EXPECT_LT(y.vf, 1.0);  // the loose case: Vf's band leaves the float window
    }
  }
}

// The same with the band a hair inside the float window: every part's
// tolerance the largest common one at which Vf's band still fits, less 0.1 %.
// A spread a tenth wider than the tolerance puts boards outside.
TEST(YieldWorstCase, UniformPartsAllPassWhenTheBandJustFits) {
  const engine::DesignState s = CentredDesign();
  const Window w = DataOf(Chemistry::Agm).floatCell;
  const auto fits = [&](double t) { return BandInside(BandsOf(s, Tolerances{t, t, t}).vf, w); };
  double lo = 0, hi = 0.05;
  ASSERT_TRUE(fits(lo));
  ASSERT_FALSE(fits(hi));
  for (int i = 0; i < 60; ++i) (fits((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
  Judgement j;
  const double t = lo * 0.999;
  j.tolerances = Tolerances{t, t, t};
  EXPECT_EQ(EstimateYield(s, j, 100000, 1, Spread::Uniform).vf, 1.0) << "tolerance " << t;
}

// Normal parts do stray beyond 3 sigma (0.27 % of each part), so a band
// inside its window does not promise every board. What holds board by board:
// a board whose every part that a set-point depends on lies within its
// tolerance (|z| <= 3) lies inside the band, so the share is at least the
// share of such boards; for Vf (four parts) that is about 0.9973^4 = 98.9 %.
TEST(YieldWorstCase, NormalBoardsWithinTheirTolerancesAllPass) {
  Judgement j;
  j.tolerances = Tolerances{0.002, 0.002, 0.002};
  const engine::DesignState s = CentredDesign();
  ASSERT_TRUE(BandInside(BandsOf(s, j.tolerances).vf, DataOf(j.chemistry).floatCell));

  const std::size_t draws = 20000;
  BoardSampler deviates(detail::ChosenParts(s), j.tolerances, 1, Spread::Normal);
  BoardSampler boards(detail::ChosenParts(s), j.tolerances, 1, Spread::Normal);
  std::size_t withinTolerance = 0;
  for (std::size_t i = 0; i < draws; ++i) {
    std::array<double, 11> z{};
    for (double& zi : z) zi = deviates.Deviate();
    const Parts b = boards.Next();
    // ref, RS1, RS2 and RS3 are the first four draws of a board.
    if (std::fabs(z[0]) <= 3 && std::fabs(z[1]) <= 3 && std::fabs(z[2]) <= 3 &&
        std::fabs(z[3]) <= 3) {
      ++withinTolerance;
      const double perCell = b.ref * (b.rs1 + b.rs2 + b.rs3) / b.rs3 / 6;
      EXPECT_GE(perCell, DataOf(j.chemistry).floatCell.low);
      EXPECT_LE(perCell, DataOf(j.chemistry).floatCell.high);
    }
  }
  const double share = static_cast<double>(withinTolerance) / draws;
  EXPECT_NEAR(share, std::pow(0.9973, 4), 0.003);
  EXPECT_GE(EstimateYield(s, j, draws, 1, Spread::Normal).vf, share);
}

// --- Edges ---------------------------------------------------------------

TEST(YieldEdges, NothingToJudgeGivesShareZero) {
  engine::DesignState noCells = CentredDesign();
  noCells.pVRALV = 0;
  engine::DesignState noRequests = CentredDesign();
  noRequests.pItc = 0;
  noRequests.pIoct = 0;
  noRequests.pIbulk = 0;

  const Yield none = EstimateYield(CentredDesign(), Judgement{}, 0);
  for (double share : {none.vch, none.voc, none.vf, none.itc, none.ioct, none.ibulk}) {
    EXPECT_EQ(share, 0.0);
  }
  const Yield cellless = EstimateYield(noCells, Judgement{}, 1000);
  EXPECT_EQ(cellless.vch, 0.0);
  EXPECT_EQ(cellless.voc, 0.0);
  EXPECT_EQ(cellless.vf, 0.0);
  EXPECT_GT(cellless.ibulk, 0.5);  // the currents are judged all the same
  const Yield unrequested = EstimateYield(noRequests, Judgement{}, 1000);
  EXPECT_EQ(unrequested.itc, 0.0);
  EXPECT_EQ(unrequested.ioct, 0.0);
  EXPECT_EQ(unrequested.ibulk, 0.0);
  EXPECT_GT(unrequested.vf, 0.5);
}

// With exact parts every board is the nominal one, so each share is 1 or 0
// and the limits can be probed one step either side.
Judgement Exact() {
  Judgement j;
  j.tolerances = Tolerances{0, 0, 0};
  return j;
}

TEST(YieldEdges, AnAllowanceIncludesItsEnd) {
  const engine::DesignState s = EdgeDesign();
  const Parts p = detail::ChosenParts(s);
  const double itcErr = detail::RelativeError(detail::ItcOf(p.rset, p.rg1, p.rs), s.pItc);
  const double ioctErr = detail::RelativeError(detail::IoctOf(p.rovc1, p.rs, p.rovc2), s.pIoct);
  const double ibulkErr = detail::RelativeError(detail::IbulkOf(p.rg1, p.rg2, p.rs), s.pIbulk);
  struct Row {
    const char* name;
    double Allowances::*field;
    double error;
    double Yield::*share;
  };
  // clang-format off
  const std::array<Row, 3> rows{{
      {"Itc",   &Allowances::itc,   itcErr,   &Yield::itc},
      {"Ioct",  &Allowances::ioct,  ioctErr,  &Yield::ioct},
      {"Ibulk", &Allowances::ibulk, ibulkErr, &Yield::ibulk},
  }};
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Judgement at = Exact();
    at.allowances.*row.field = row.error;
    Judgement below = Exact();
    below.allowances.*row.field = std::nextafter(row.error, 0.0);
    EXPECT_EQ(EstimateYield(s, at, 10).*row.share, 1.0);
    EXPECT_EQ(EstimateYield(s, below, 10).*row.share, 0.0);
  }
}

// A single 2 V cell with RS1 = RS2 = 0 and RS3 = 1 floats at exactly the
// reference, 2.3 V, which is the AGM float window's top: inside, and RS1 one
// step of a single above zero (RS1 + RS3 = 1 + 2^-23) is beyond it.
TEST(YieldEdges, TheFloatWindowsTopIsInside) {
  engine::DesignState s = EdgeDesign();
  s.pVRALV = 2;
  s.pFRS1 = 0;
  s.pFRS2 = 0;
  s.pFRS3 = 1;
  ASSERT_EQ(DataOf(Chemistry::Agm).floatCell.high, 2.3);
  EXPECT_EQ(EstimateYield(s, Exact(), 10).vf, 1.0);
  s.pFRS1 = 0x1.0p-23f;
  EXPECT_EQ(EstimateYield(s, Exact(), 10).vf, 0.0);
}

// Two neighbouring singles for RS1, the first passing `inside` and the next
// not. Every voltage rises with RS1, and positive singles order as their bits.
template <class Pred>
std::array<float, 2> Straddle(Pred inside) {
  std::uint32_t lo = std::bit_cast<std::uint32_t>(0.001f),
                hi = std::bit_cast<std::uint32_t>(1000.0f);
  while (hi - lo > 1) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    (inside(std::bit_cast<float>(mid)) ? lo : hi) = mid;
  }
  return {std::bit_cast<float>(lo), std::bit_cast<float>(hi)};
}

double VfPerCell(float rs1) {
  engine::DesignState s = EdgeDesign();
  s.pFRS1 = rs1;
  const Parts p = detail::ChosenParts(s);
  return p.ref * (p.rs1 + p.rs2 + p.rs3) / p.rs3 / 6;
}
double VocPerCell(float rs1) {
  engine::DesignState s = EdgeDesign();
  s.pFRS1 = rs1;
  const Parts p = detail::ChosenParts(s);
  const double rp = p.rs3 * p.rs4 / (p.rs3 + p.rs4);
  return p.ref * (p.rs1 + p.rs2 + rp) / rp / 6;
}
double VchPerCell(float rs1) {
  engine::DesignState s = EdgeDesign();
  s.pFRS1 = rs1;
  const Parts p = detail::ChosenParts(s);
  const double rp = p.rs3 * p.rs4 / (p.rs3 + p.rs4);
  return p.ref * (p.rs1 + p.rs2 + rp) / (p.rs2 + rp) / 6;
}

TEST(YieldEdges, AWindowIncludesBothEnds) {
  const ChemistryData& c = DataOf(Chemistry::Agm);
  struct Row {
    const char* name;
    double edge;
    bool high;  // the top of its window: RS1 one step up leaves it
    double (*perCell)(float);
    double Yield::*share;
  };
  // clang-format off
  const std::array<Row, 6> rows{{
      {"Vf at the float top",           c.floatCell.high,        true,  VfPerCell,  &Yield::vf},
      {"Vf at the float bottom",        c.floatCell.low,         false, VfPerCell,  &Yield::vf},
      {"Voc at the over-charge top",    c.overchargeCell.high,   true,  VocPerCell, &Yield::voc},
      {"Voc at the over-charge bottom", c.overchargeCell.low,    false, VocPerCell, &Yield::voc},
      {"Vch at the enable top",         c.chargeEnableCell.high, true,  VchPerCell, &Yield::vch},
      {"Vch at the enable bottom",      c.chargeEnableCell.low,  false, VchPerCell, &Yield::vch},
  }};
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // At a top edge the lower single is at or below it, the upper beyond; at a
    // bottom edge the lower single is beyond, the upper at or above it.
    const std::array<float, 2> pair = Straddle([&](float rs1) {
      return row.high ? row.perCell(rs1) <= row.edge : row.perCell(rs1) < row.edge;
    });
    engine::DesignState at = EdgeDesign(), beyond = EdgeDesign();
    at.pFRS1 = row.high ? pair[0] : pair[1];
    beyond.pFRS1 = row.high ? pair[1] : pair[0];
    EXPECT_EQ(EstimateYield(at, Exact(), 10).*row.share, 1.0);
    EXPECT_EQ(EstimateYield(beyond, Exact(), 10).*row.share, 0.0);
  }
}

}  // namespace
}  // namespace advisor
