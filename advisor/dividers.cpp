// The divider search: branch and bound over RS3, RS4, RS2, RS1 that returns
// exactly what ranking every combination would.
//
// For a fixed pair RS3, RS4 the parallel RP is fixed, and Voc and Vf depend on
// RH = RS1 + RS2 alone, both rising with it. Once k choices are kept, a
// newcomer must have an error no larger than the worst kept one's, E, so each
// of its achieved values lies within requested * (1 +/- E): that confines RH
// to RP*(Voc(1 +/- E)/2.3 - 1) and to RS3*(Vf(1 +/- E)/2.3 - 1) (a pair whose
// two ranges miss is skipped), then Vch confines RS2, and RS1 = RH - RS2 is
// found by binary search in the sorted series. Every bound is widened far
// beyond rounding, so it only ever lets more candidates reach the exact
// evaluation; the ranking itself is always decided on the exact values.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/relations.h"
#include "advisor/search.h"
#include "advisor/top_k.h"

namespace advisor {
namespace detail {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A computed value differs from the exact one by a few units in the last
// place (about 1e-15 relative); the bounds are widened by a million times that.
constexpr double kWiden = 1e-9;

struct Range {
  double lo, hi;
};
constexpr Range kAll{0.0, kInf};

Range Intersect(Range a, Range b) {
  return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}
bool IsEmpty(Range r) {
  return !(r.lo <= r.hi);
}

// The ratios achieved/requested that a relative error of at most e allows.
Range RatioRange(double e) {
  if (!(e < kInf)) return kAll;
  const double w = e + kWiden * (1.0 + e);
  return {std::max(0.0, 1.0 - w), 1.0 + w};
}

// The x for which 2.3*(x + b)/c lies within requested*ratio (b, c > 0):
// x within c*requested*ratio/2.3 - b.
Range SolveNumerator(double c, double b, double requested, Range ratio) {
  const double lo = c * requested * ratio.lo / kReference;
  const double hi = c * requested * ratio.hi / kReference;
  return {lo - b - kWiden * (lo + b), hi - b + kWiden * (hi + b)};
}

// The x for which 2.3*(n + b)/(x + b) lies within requested*ratio for some n
// in the range (b > 0, n >= 0): x within 2.3*(n + b)/(requested*ratio) - b.
Range SolveDenominator(Range n, double b, double requested, Range ratio) {
  const double lo = kReference * (n.lo + b) / (requested * ratio.hi);
  const double hi = ratio.lo > 0.0 ? kReference * (n.hi + b) / (requested * ratio.lo) : kInf;
  return {lo - b - kWiden * (lo + b), hi - b + kWiden * (hi + b)};
}

struct Ranked {
  double error, sum;
  std::array<double, 4> values;  // RS1, RS2, RS3, RS4
  double vch, voc, vf;
};

struct RankedLess {
  bool operator()(const Ranked& a, const Ranked& b) const {
    return std::tie(a.error, a.sum, a.values) < std::tie(b.error, b.sum, b.values);
  }
};

class DividerSearch {
 public:
  DividerSearch(std::vector<double> values, const DividerRequest& request, std::size_t count)
      : v_(std::move(values)),
        request_(request),
        prune_(std::isfinite(request.vch) && std::isfinite(request.voc) &&
               std::isfinite(request.vf)),
        top_(count, RankedLess{}) {}

  std::vector<Ranked> Run() && {
    for (std::size_t i3 = 0; i3 < v_.size(); ++i3) {
      for (std::size_t i4 = 0; i4 < v_.size(); ++i4) VisitPair(v_[i3], v_[i4]);
    }
    return std::move(top_).Take();
  }

 private:
  // The indices of the values within the range.
  std::pair<std::size_t, std::size_t> Indices(Range r) const {
    const auto first = std::lower_bound(v_.begin(), v_.end(), r.lo);
    const auto last = std::upper_bound(first, v_.end(), r.hi);
    return {static_cast<std::size_t>(first - v_.begin()),
            static_cast<std::size_t>(last - v_.begin())};
  }

  // The error a newcomer may have, as ratios of achieved to requested.
  Range Ratio() const { return prune_ ? RatioRange(top_.Bound()) : kAll; }

  // What Voc and Vf allow for RH with this pair.
  Range PairRh(double rs3, double rp, Range ratio) const {
    if (!prune_) return kAll;
    Range rh = Intersect(SolveNumerator(rp, rp, request_.voc, ratio),
                         SolveNumerator(rs3, rs3, request_.vf, ratio));
    rh.lo = std::max(rh.lo, 0.0);
    return rh;
  }

  void VisitPair(double rs3, double rs4) {
    const double rp = ParallelOf(rs3, rs4);
    if (request_.rpFilter && !(request_.rpLow <= rp && rp <= request_.rpHigh)) return;
    Range ratio = Ratio();
    const Range rh = PairRh(rs3, rp, ratio);
    if (IsEmpty(rh)) return;
    const Range rs2Range = prune_ ? SolveDenominator(rh, rp, request_.vch, ratio) : kAll;
    const auto [first2, last2] = Indices(rs2Range);
    for (std::size_t i2 = first2; i2 < last2; ++i2) {
      const double rs2 = v_[i2];
      // The bound may have tightened since the pair was entered.
      ratio = Ratio();
      Range rhHere = PairRh(rs3, rp, ratio);
      if (prune_) rhHere = Intersect(rhHere, SolveNumerator(rs2 + rp, rp, request_.vch, ratio));
      if (IsEmpty(rhHere)) continue;
      const Range rs1Range{rhHere.lo - rs2 - kWiden * (rhHere.lo + rs2),
                           rhHere.hi - rs2 + kWiden * (rhHere.hi + rs2)};
      const auto [first1, last1] = Indices(rs1Range);
      for (std::size_t i1 = first1; i1 < last1; ++i1) Evaluate(v_[i1], rs2, rs3, rs4, rp);
    }
  }

  void Evaluate(double rs1, double rs2, double rs3, double rs4, double rp) {
    Ranked c;
    c.vch = VchOf(kReference, rs1, rs2, rp);
    c.voc = VocOf(kReference, rs1, rs2, rp);
    c.vf = VfOf(kReference, rs1, rs2, rs3);
    const double ech = RelativeError(c.vch, request_.vch);
    const double eoc = RelativeError(c.voc, request_.voc);
    const double ef = RelativeError(c.vf, request_.vf);
    c.error = std::max(ech, std::max(eoc, ef));
    c.sum = ech + eoc + ef;
    c.values = {rs1, rs2, rs3, rs4};
    top_.Offer(c);
  }

  const std::vector<double> v_;  // ascending, distinct
  const DividerRequest request_;
  const bool prune_;  // false when a requested value is not finite: no bounds then
  TopK<Ranked, RankedLess> top_;
};

}  // namespace

std::vector<DividerChoice> SearchDividers(std::vector<double> values, const DividerRequest& request,
                                          std::size_t count) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  count = std::min(count, kMaxDividerCount);
  if (count == 0 || values.empty()) return {};
  std::vector<DividerChoice> out;
  for (const Ranked& r : DividerSearch(std::move(values), request, count).Run()) {
    out.push_back(
        {r.values[0], r.values[1], r.values[2], r.values[3], r.vch, r.voc, r.vf, r.error});
  }
  return out;
}

}  // namespace detail

std::vector<DividerChoice> BestDividers(const engine::DesignState& state, Series series,
                                        std::size_t count, double rpSpread) {
  if (!(state.pVch > 0 && state.pVoc > 0 && state.pVf > 0)) return {};
  detail::DividerRequest request{state.pVch, state.pVoc, state.pVf};
  const double rp = state.pRP;
  request.rpFilter = !std::isinf(rpSpread) && rp > 0;
  request.rpLow = rp * (1.0 - rpSpread);
  request.rpHigh = rp * (1.0 + rpSpread);
  return detail::SearchDividers(SeriesValues(series), request, count);
}

}  // namespace advisor
