// The yield estimate: boards drawn with every part off its nominal value by
// its tolerance's spread, each set-point judged as Check judges the nominal
// one (voltages per cell against the chemistry's windows, currents against
// their allowances), and the share of boards that pass each judgement. A
// uniform spread holds the reference within its tolerance too, so that the
// worst-case band bounds every board; a normal one lets any part stray past
// its tolerance (0.27 % of them do, beyond 3 sigma).

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "advisor/advisor.h"
#include "advisor/cells.h"
#include "advisor/parts.h"
#include "advisor/relations.h"
#include "advisor/yield_sampler.h"

namespace advisor {
namespace detail {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

Xoshiro256::Xoshiro256(std::uint64_t seed) {
  for (std::uint64_t& word : s_) word = SplitMix64(seed);
}

Xoshiro256 Xoshiro256::FromState(const std::array<std::uint64_t, 4>& state) {
  Xoshiro256 g;
  g.s_ = state;
  return g;
}

std::uint64_t Xoshiro256::Next() {
  const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

namespace {

// PortableLog without branches or integer-to-double conversions, so that the
// batch loop below runs two lanes at a time.
inline double LogKernel(double x) {
  // x = m * 2^e with m in [sqrt(1/2), sqrt(2)), read off the bits.
  const auto bits = std::bit_cast<std::uint64_t>(x);
  // m's bits at exponent 0 give [1, 2); above the double nearest sqrt(2)
  // (h = 1) m is halved and e counts one more. h is the borrow of an integer
  // subtraction, not a comparison, so that no branch has to guess it.
  const std::uint64_t mantissa = bits & 0x000fffffffffffffu;
  const std::uint64_t h = (0x6a09e667f3bcdu - mantissa) >> 63;
  const double m = std::bit_cast<double>(mantissa | ((0x3ffu - h) << 52));
  // e as a double, exactly: 2^52 + the biased exponent, less 2^52 + 1023.
  const double e =
      std::bit_cast<double>(0x4330000000000000u | (((bits >> 52) & 0x7ff) + h)) - (0x1.0p52 + 1023);
  // ln m = 2 atanh z = 2 z (1 + z^2/3 + z^4/5 + ... + z^24/25), z = (m - 1)/(m + 1),
  // |z| < 0.1716: the terms left out are below 1e-19 of ln m. Evaluated in
  // Estrin's order, pairs first, so that the products need not wait on each
  // other.
  const double z = (m - 1) / (m + 1);
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double z8 = z4 * z4;
  const double z16 = z8 * z8;
  constexpr double c[13] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13,
                            1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23, 1.0 / 25};
  const double low = (c[0] + c[1] * z2) + z4 * (c[2] + c[3] * z2);
  const double mid = (c[4] + c[5] * z2) + z4 * (c[6] + c[7] * z2);
  const double top = (c[8] + c[9] * z2) + z4 * (c[10] + c[11] * z2) + z8 * c[12];
  const double series = low + z8 * mid + z16 * top;
  // ln 2 split so that e * kLn2Hi is exact for any exponent.
  constexpr double kLn2Hi = 6.93147180369123816490e-01;
  constexpr double kLn2Lo = 1.90821492927058770002e-10;
  return e * kLn2Hi + (e * kLn2Lo + 2 * z * series);
}

}  // namespace

double PortableLog(double x) {
  return LogKernel(x);
}

// e^x = 2^k e^r, r = x - k ln 2 with |r| <= ln2/2; e^r by its Taylor series to
// r^14/14!, whose remainder lies below 1e-18 of it.
double PortableExp(double x) {
  if (!(x > -708)) return x != x ? x : 0.0;
  if (x > 709) return HUGE_VAL;
  constexpr double kInvLn2 = 1.44269504088896338700e+00;
  constexpr double kLn2Hi = 6.93147180369123816490e-01;
  constexpr double kLn2Lo = 1.90821492927058770002e-10;
  const double k = std::floor(x * kInvLn2 + 0.5);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  double sum = 1.0;
  for (int n = 14; n >= 1; --n) sum = 1.0 + sum * r / n;
  return std::ldexp(sum, static_cast<int>(k));
}

BoardSampler::BoardSampler(const Parts& nominal, const Tolerances& tol, std::uint64_t seed,
                           Spread spread)
    : nominal_(nominal), spread_(spread), rng_(seed) {
  // A normal part's sigma is a third of its tolerance; a uniform one spans it.
  const double per = spread == Spread::Normal ? 1.0 / 3 : 1.0;
  refScale_ = tol.reference * per;
  resistorScale_ = tol.resistor * per;
  senseScale_ = tol.sense * per;
}

double BoardSampler::Deviate() {
  if (next_ == kBatch) Refill();
  return batch_[next_++];
}

// The ziggurat's layers, worked out once with the portable log and exp so
// that every platform holds the same bits.
const Ziggurat& TheZiggurat() {
  static const Ziggurat z = [] {
    Ziggurat t{};
    double f = PortableExp(-0.5 * Ziggurat::kR * Ziggurat::kR);
    t.x[0] = Ziggurat::kV / f;
    t.x[1] = Ziggurat::kR;
    t.x[Ziggurat::kLayers] = 0;
    for (std::size_t i = 2; i < Ziggurat::kLayers; ++i) {
      t.x[i] = std::sqrt(-2 * LogKernel(Ziggurat::kV / t.x[i - 1] + f));
      f = PortableExp(-0.5 * t.x[i] * t.x[i]);
    }
    for (std::size_t i = 0; i < Ziggurat::kLayers; ++i) t.ratio[i] = t.x[i + 1] / t.x[i];
    return t;
  }();
  return z;
}

// Doornik's ZIGNOR: a layer and a uniform from one draw (its low 7 bits, which
// the 53 of the uniform leave unused, and its top 53); inside the layer's core
// the deviate is one product (Refill's loop), else the wedge or the tail
// decides here, drawing afresh as often as they reject.
double BoardSampler::Normal(double u, std::size_t i) {
  const Ziggurat& z = TheZiggurat();
  for (;;) {
    if (std::fabs(u) < z.ratio[i]) return u * z.x[i];
    if (i == 0) {
      // Marsaglia's tail beyond R: x = -ln(U1)/R, kept while -2 ln(U2) >= x^2.
      double x, y;
      do {
        x = LogKernel(1 - rng_.Uniform01()) / Ziggurat::kR;
        y = LogKernel(1 - rng_.Uniform01());
      } while (-2 * y < x * x);
      return u < 0 ? x - Ziggurat::kR : Ziggurat::kR - x;
    }
    const double x = u * z.x[i];
    const double f0 = PortableExp(-0.5 * (z.x[i] * z.x[i] - x * x));
    const double f1 = PortableExp(-0.5 * (z.x[i + 1] * z.x[i + 1] - x * x));
    if (f1 + rng_.Uniform01() * (f0 - f1) < 1.0) return x;
    const std::uint64_t bits = rng_.Next();
    u = 2 * (static_cast<double>(bits >> 11) * 0x1.0p-53) - 1;
    i = bits & (Ziggurat::kLayers - 1);
  }
}

void BoardSampler::Refill() {
  next_ = 0;
  if (spread_ == Spread::Uniform) {
    for (double& d : batch_) d = 2 * rng_.Uniform01() - 1;
    return;
  }
  const Ziggurat& z = TheZiggurat();
  for (double& d : batch_) {
    const std::uint64_t bits = rng_.Next();
    const double u = 2 * (static_cast<double>(bits >> 11) * 0x1.0p-53) - 1;
    const std::size_t i = bits & (Ziggurat::kLayers - 1);
    d = std::fabs(u) < z.ratio[i] ? u * z.x[i] : Normal(u, i);
  }
}

Parts BoardSampler::Next() {
  Parts b;
  b.ref = nominal_.ref * (1 + refScale_ * Deviate());
  b.rs1 = nominal_.rs1 * (1 + resistorScale_ * Deviate());
  b.rs2 = nominal_.rs2 * (1 + resistorScale_ * Deviate());
  b.rs3 = nominal_.rs3 * (1 + resistorScale_ * Deviate());
  b.rs4 = nominal_.rs4 * (1 + resistorScale_ * Deviate());
  b.rg1 = nominal_.rg1 * (1 + resistorScale_ * Deviate());
  b.rg2 = nominal_.rg2 * (1 + resistorScale_ * Deviate());
  b.rovc1 = nominal_.rovc1 * (1 + resistorScale_ * Deviate());
  b.rovc2 = nominal_.rovc2 * (1 + resistorScale_ * Deviate());
  b.rset = nominal_.rset * (1 + resistorScale_ * Deviate());
  b.rs = nominal_.rs * (1 + senseScale_ * Deviate());
  return b;
}

}  // namespace detail

namespace {

bool Inside(double volts, double cells, const Window& w) {
  const double perCell = volts / cells;
  return w.low <= perCell && perCell <= w.high;
}

bool Within(double achieved, double requested, double allowance) {
  return detail::RelativeError(achieved, requested) <= allowance;
}

}  // namespace

// No board passes a voltage judgement when the battery has no whole cell, nor
// a current judgement whose request is zero; no draws give shares of zero.
Yield EstimateYield(const engine::DesignState& s, const Judgement& j, std::size_t draws,
                    std::uint64_t seed, Spread spread) {
  Yield y{0, 0, 0, 0, 0, 0};
  if (draws == 0) return y;
  const ChemistryData& chem = DataOf(j.chemistry);
  const Allowances& a = j.allowances;
  // With no whole cell every per-cell value is infinite or not a number, and
  // lies in no window.
  const double cells = static_cast<double>(detail::CellsOf(s.pVRALV));
  const double pItc = s.pItc, pIoct = s.pIoct, pIbulk = s.pIbulk;

  std::size_t vch = 0, voc = 0, vf = 0, itc = 0, ioct = 0, ibulk = 0;
  detail::BoardSampler sampler(detail::ChosenParts(s), j.tolerances, seed, spread);
  for (std::size_t i = 0; i < draws; ++i) {
    const detail::Parts b = sampler.Next();
    const double rp = detail::ParallelOf(b.rs3, b.rs4);
    vch += Inside(detail::VchOf(b.ref, b.rs1, b.rs2, rp), cells, chem.chargeEnableCell);
    voc += Inside(detail::VocOf(b.ref, b.rs1, b.rs2, rp), cells, chem.overchargeCell);
    vf += Inside(detail::VfOf(b.ref, b.rs1, b.rs2, b.rs3), cells, chem.floatCell);
    itc += Within(detail::ItcOf(b.rset, b.rg1, b.rs), pItc, a.itc);
    ioct += Within(detail::IoctOf(b.rovc1, b.rs, b.rovc2), pIoct, a.ioct);
    ibulk += Within(detail::IbulkOf(b.rg1, b.rg2, b.rs), pIbulk, a.ibulk);
  }
  const double n = static_cast<double>(draws);
  y.vch = static_cast<double>(vch) / n;
  y.voc = static_cast<double>(voc) / n;
  y.vf = static_cast<double>(vf) / n;
  y.itc = static_cast<double>(itc) / n;
  y.ioct = static_cast<double>(ioct) / n;
  y.ibulk = static_cast<double>(ibulk) / n;
  return y;
}

}  // namespace advisor
