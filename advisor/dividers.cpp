// The divider search: branch and bound over RS3, RS4, RS2, RS1 that returns
// exactly what ranking every combination would.
//
// Once k choices are kept, a newcomer must score no worse than the worst kept
// one, S, so each achieved value lies within requested * (1 +/- S * allowance).
// For one RS3 that confines RH = RS1 + RS2 through Vf; RH confines RS3//RS4
// through Voc, and since RS3//RS4 rises with RS4, the RS4 that can meet it
// form one run of the sorted series, found by binary search (and narrowed to
// the RS3//RS4 the user holds). For each pair Vch then confines RS2, and
// RS1 = RH - RS2 is found by binary search. The ranking itself is always
// decided on the exact values.
//
// The bounds are widened in one place only, Bound(): by kWiden in score
// units. The ranking compares scores rounded to 1e-9, so a newcomer whose score
// exceeds S by less than half a step still ties with the worst kept one and
// may win on the later keys; kWiden = 1e-9 admits that half step, and the rest
// covers the few units in the last place in which the ranges below are
// worked out (an allowance is taken as at least kFinestAllowance here, so that
// the widening stays far above them: 1e-9 * 1e-5 = 1e-14 of a set-point).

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
constexpr double kWiden = 1e-9;            // score units; see above
constexpr double kFinestAllowance = 1e-5;  // for the bounds only, never for the score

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

// The ratios achieved/requested that a score of at most `bound` allows.
Range RatioRange(double bound, double allowance) {
  if (!(bound < kInf)) return kAll;
  const double h = bound * std::max(allowance, kFinestAllowance);
  return {std::max(0.0, 1.0 - h), 1.0 + h};
}

// The x for which 2.3*(x + b)/c lies within requested*ratio (c > 0):
// x within c*requested*ratio/2.3 - b.
Range SolveNumerator(double c, double b, double requested, Range ratio) {
  return {c * requested * ratio.lo / kReference - b, c * requested * ratio.hi / kReference - b};
}

// The x for which 2.3*(n + b)/(x + b) lies within requested*ratio for some n
// in the range (n + b > 0): x within 2.3*(n + b)/(requested*ratio) - b.
Range SolveDenominator(Range n, double b, double requested, Range ratio) {
  const double lo = kReference * (n.lo + b) / (requested * ratio.hi);
  const double hi = ratio.lo > 0.0 ? kReference * (n.hi + b) / (requested * ratio.lo) : kInf;
  return {lo - b, hi - b};
}

// The RP for which RP*g, g within voc*ratio/2.3 - 1, meets RH within rh
// (RH = RP*(Voc/2.3 - 1) solved for RP).
Range SolveParallel(Range rh, double requested, Range ratio) {
  const double gLo = requested * ratio.lo / kReference - 1.0;
  const double gHi = requested * ratio.hi / kReference - 1.0;
  if (!(gHi > 0.0) || !(rh.hi > 0.0)) return {kInf, 0.0};
  const double lo = rh.lo > 0.0 ? rh.lo / gHi : 0.0;
  const double hi = gLo > 0.0 ? rh.hi / gLo : kInf;
  return {lo, hi};
}

struct Ranked {
  double scoreKey, sumKey, rpKey;
  std::array<double, 4> values;  // RS1, RS2, RS3, RS4
  double vch, voc, vf, error, score;
};

struct RankedLess {
  bool operator()(const Ranked& a, const Ranked& b) const {
    return std::tie(a.scoreKey, a.sumKey, a.rpKey, a.values) <
           std::tie(b.scoreKey, b.sumKey, b.rpKey, b.values);
  }
};

class DividerSearch {
 public:
  DividerSearch(std::vector<double> values, const DividerRequest& request, std::size_t count)
      : v_(std::move(values)),
        request_(request),
        a_(request.allowances),
        prune_(std::isfinite(request.vch) && std::isfinite(request.voc) &&
               std::isfinite(request.vf)),
        top_(count, RankedLess{}) {}

  std::vector<Ranked> Run() && {
    for (const double rs3 : v_) {
      const auto [first4, last4] = Rs4Run(rs3);
      for (std::size_t i4 = first4; i4 < last4; ++i4) VisitPair(rs3, v_[i4]);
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

  // The score a newcomer may have: the one widening of the search.
  double Bound() const {
    const Ranked* worst = top_.Worst();
    return prune_ && worst != nullptr ? worst->scoreKey + kWiden : kInf;
  }

  // What Vf allows for RH with this RS3.
  Range Rs3Rh(double rs3, double bound) const {
    return SolveNumerator(rs3, rs3, request_.vf, RatioRange(bound, a_.vf));
  }

  // The RS4 whose RS3//RS4 lies where Voc can meet the RH that Vf allows, and
  // within the RP held: one run, as RS3//RS4 rises with RS4.
  std::pair<std::size_t, std::size_t> Rs4Run(double rs3) const {
    const double bound = Bound();
    Range rp = SolveParallel(Rs3Rh(rs3, bound), request_.voc, RatioRange(bound, a_.voc));
    if (request_.rpFilter) rp = Intersect(rp, {request_.rpLow, request_.rpHigh});
    if (IsEmpty(rp)) return {0, 0};
    const auto first = std::partition_point(
        v_.begin(), v_.end(), [&](double rs4) { return ParallelOf(rs3, rs4) < rp.lo; });
    const auto last = std::partition_point(
        first, v_.end(), [&](double rs4) { return ParallelOf(rs3, rs4) <= rp.hi; });
    return {static_cast<std::size_t>(first - v_.begin()),
            static_cast<std::size_t>(last - v_.begin())};
  }

  // What Vf and Voc allow for RH with this pair.
  Range PairRh(double rs3, double rp, double bound) const {
    Range rh = Intersect(SolveNumerator(rp, rp, request_.voc, RatioRange(bound, a_.voc)),
                         Rs3Rh(rs3, bound));
    rh.lo = std::max(rh.lo, 0.0);
    return rh;
  }

  void VisitPair(double rs3, double rs4) {
    const double rp = ParallelOf(rs3, rs4);
    if (request_.rpFilter && !(request_.rpLow <= rp && rp <= request_.rpHigh)) return;
    const double rpKey = RatioDistance(rp, request_.rpTarget);
    double bound = Bound();
    const Range rh = PairRh(rs3, rp, bound);
    if (IsEmpty(rh)) return;
    const auto [first2, last2] =
        Indices(SolveDenominator(rh, rp, request_.vch, RatioRange(bound, a_.vch)));
    for (std::size_t i2 = first2; i2 < last2; ++i2) {
      const double rs2 = v_[i2];
      // The bound may have tightened since the pair was entered.
      bound = Bound();
      const Range rhHere =
          Intersect(PairRh(rs3, rp, bound),
                    SolveNumerator(rs2 + rp, rp, request_.vch, RatioRange(bound, a_.vch)));
      if (IsEmpty(rhHere)) continue;
      const auto [first1, last1] = Indices({rhHere.lo - rs2, rhHere.hi - rs2});
      for (std::size_t i1 = first1; i1 < last1; ++i1) Evaluate(v_[i1], rs2, rs3, rs4, rp, rpKey);
    }
  }

  void Evaluate(double rs1, double rs2, double rs3, double rs4, double rp, double rpKey) {
    Ranked c;
    c.vch = VchOf(kReference, rs1, rs2, rp);
    c.voc = VocOf(kReference, rs1, rs2, rp);
    c.vf = VfOf(kReference, rs1, rs2, rs3);
    const double ech = RelativeError(c.vch, request_.vch);
    const double eoc = RelativeError(c.voc, request_.voc);
    const double ef = RelativeError(c.vf, request_.vf);
    const double sch = ech / a_.vch, soc = eoc / a_.voc, sf = ef / a_.vf;
    c.error = std::max(ech, std::max(eoc, ef));
    c.score = std::max(sch, std::max(soc, sf));
    c.scoreKey = RankKey(c.score);
    c.sumKey = RankKey(sch + soc + sf);
    c.rpKey = rpKey;
    c.values = {rs1, rs2, rs3, rs4};
    top_.Offer(c);
  }

  const std::vector<double> v_;  // ascending, distinct
  const DividerRequest request_;
  const Allowances a_;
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
        {r.values[0], r.values[1], r.values[2], r.values[3], r.vch, r.voc, r.vf, r.error, r.score});
  }
  return out;
}

}  // namespace detail

std::vector<DividerChoice> BestDividers(const engine::DesignState& state, Series series,
                                        std::size_t count, double rpSpread,
                                        const Allowances& allowances) {
  if (!(state.pVch > 0 && state.pVoc > 0 && state.pVf > 0)) return {};
  detail::DividerRequest request{state.pVch, state.pVoc, state.pVf};
  const double rp = state.pRP;
  request.rpFilter = !std::isinf(rpSpread) && rp > 0;
  request.rpLow = rp * (1.0 - rpSpread);
  request.rpHigh = rp * (1.0 + rpSpread);
  request.rpTarget = rp;
  request.allowances = allowances;
  return detail::SearchDividers(SeriesValues(series), request, count);
}

}  // namespace advisor
