// The searches for RG1, RG2 and for ROVC1, ROVC2. Itc depends on RG1 alone, so
// a choice of RG1 whose Itc score already exceeds the worst kept score is
// passed over; Ibulk = RG1/RG2/RS/1.852 then confines RG2 to a range found by
// binary search. Likewise Ioct confines ROVC2 for each ROVC1. As in the divider
// search, the bound is widened once, by kWiden in score units, for the half
// step of the ranking's rounding and the last-place errors of the ranges.

#include <algorithm>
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
constexpr double kWiden = 1e-9;            // score units, as in the divider search
constexpr double kFinestAllowance = 1e-5;  // for the bounds only, as there

struct RankedGain {
  double scoreKey, sumKey, rg1, rg2, itc, ibulk, error, score;
};
struct RankedGainLess {
  bool operator()(const RankedGain& a, const RankedGain& b) const {
    return std::tie(a.scoreKey, a.sumKey, a.rg1, a.rg2) <
           std::tie(b.scoreKey, b.sumKey, b.rg1, b.rg2);
  }
};

// Ranked by the error, then ROVC1's distance from the one wanted (0 when it is
// given), then the values. With ROVC1 chosen too, the error is compared as the
// divider's score is, to 1e-9, or the same ratio a decade apart (its error
// differing in the last place) would never reach the tie-break by ROVC1.
struct RankedOvercharge {
  double errorKey, rovc1Key, rovc1, rovc2, ioct, error;
};
struct RankedOverchargeLess {
  bool operator()(const RankedOvercharge& a, const RankedOvercharge& b) const {
    return std::tie(a.errorKey, a.rovc1Key, a.rovc1, a.rovc2) <
           std::tie(b.errorKey, b.rovc1Key, b.rovc1, b.rovc2);
  }
};

void SortDistinct(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The values x for which scale/x lies within target*(1 +/- h).
std::pair<std::vector<double>::const_iterator, std::vector<double>::const_iterator> Quotients(
    const std::vector<double>& values, double scale, double target, double h) {
  if (!(h < kInf)) return {values.begin(), values.end()};
  const double lo = scale / (target * (1.0 + h));
  const double hi = h < 1.0 ? scale / (target * (1.0 - h)) : kInf;
  const auto first = std::lower_bound(values.begin(), values.end(), lo);
  return {first, std::upper_bound(first, values.end(), hi)};
}

}  // namespace

std::vector<GainChoice> SearchGains(std::vector<double> values, const GainRequest& request,
                                    std::size_t count) {
  SortDistinct(values);
  if (count == 0 || values.empty()) return {};
  const Allowances& a = request.allowances;
  const bool prune = std::isfinite(request.ibulk) && std::isfinite(request.rs);
  TopK<RankedGain, RankedGainLess> top(count, RankedGainLess{});
  auto bound = [&] {
    const RankedGain* worst = top.Worst();
    return worst != nullptr ? worst->scoreKey + kWiden : kInf;
  };
  for (const double rg1 : values) {
    const double itc = ItcOf(request.rset, rg1, request.rs);
    const double eitc = RelativeError(itc, request.itc);
    const double sitc = eitc / a.itc;
    // The score is at least Itc's, so this RG1 cannot beat the worst kept one.
    if (sitc > bound()) continue;
    // Ibulk = RG1/(RS*1.852)/RG2.
    const double h = prune ? bound() * std::max(a.ibulk, kFinestAllowance) : kInf;
    const auto [first, last] = Quotients(values, rg1, request.rs * kCurrentGain * request.ibulk, h);
    for (auto it = first; it != last; ++it) {
      const double ibulk = IbulkOf(rg1, *it, request.rs);
      const double eibulk = RelativeError(ibulk, request.ibulk);
      const double sibulk = eibulk / a.ibulk;
      const double score = std::max(sitc, sibulk);
      top.Offer({RankKey(score), RankKey(sitc + sibulk), rg1, *it, itc, ibulk,
                 std::max(eitc, eibulk), score});
    }
  }
  std::vector<GainChoice> out;
  for (const RankedGain& r : std::move(top).Take()) {
    out.push_back({r.rg1, r.rg2, r.itc, r.ibulk, r.error, r.score});
  }
  return out;
}

namespace {

std::vector<OverchargeChoice> Overcharge(const std::vector<double>& rovc1s,
                                         const std::vector<double>& values,
                                         const OverchargeRequest& request, std::size_t count,
                                         bool roundError) {
  TopK<RankedOvercharge, RankedOverchargeLess> top(count, RankedOverchargeLess{});
  const bool prune = std::isfinite(request.ioct) && std::isfinite(request.rs);
  for (const double rovc1 : rovc1s) {
    const RankedOvercharge* worst = top.Worst();
    const double h = prune && worst != nullptr ? worst->errorKey + kWiden : kInf;
    // Ioct = ROVC1/1.852/RS/ROVC2.
    const auto [first, last] =
        Quotients(values, rovc1 / kCurrentGain / request.rs, request.ioct, h);
    const double rovc1Key = RatioDistance(rovc1, request.rovc1);
    for (auto it = first; it != last; ++it) {
      const double ioct = IoctOf(rovc1, request.rs, *it);
      const double error = RelativeError(ioct, request.ioct);
      top.Offer({roundError ? RankKey(error) : error, rovc1Key, rovc1, *it, ioct, error});
    }
  }
  std::vector<OverchargeChoice> out;
  for (const RankedOvercharge& r : std::move(top).Take()) {
    out.push_back({r.rovc1, r.rovc2, r.ioct, r.error});
  }
  return out;
}

}  // namespace

std::vector<OverchargeChoice> SearchOvercharge(std::vector<double> values,
                                               const OverchargeRequest& request,
                                               std::size_t count) {
  SortDistinct(values);
  if (count == 0 || values.empty()) return {};
  return Overcharge({request.rovc1}, values, request, count, false);
}

std::vector<OverchargeChoice> SearchOverchargePair(std::vector<double> values,
                                                   const OverchargeRequest& request,
                                                   std::size_t count) {
  SortDistinct(values);
  if (count == 0 || values.empty()) return {};
  return Overcharge(values, values, request, count, true);
}

}  // namespace detail

std::vector<GainChoice> BestGains(const engine::DesignState& state, Series series,
                                  std::size_t count, const Allowances& allowances) {
  if (!(state.pRSET > 0 && state.pRS > 0 && state.pItc > 0 && state.pIbulk > 0)) return {};
  return detail::SearchGains(SeriesValues(series),
                             {state.pItc, state.pIbulk, state.pRSET, state.pRS, allowances}, count);
}

std::vector<OverchargeChoice> BestOvercharge(const engine::DesignState& state, Series series,
                                             std::size_t count) {
  if (!(state.pROVC1 > 0 && state.pRS > 0 && state.pIoct > 0)) return {};
  return detail::SearchOvercharge(SeriesValues(series), {state.pIoct, state.pROVC1, state.pRS},
                                  count);
}

std::vector<OverchargeChoice> BestOverchargePair(const engine::DesignState& state, Series series,
                                                 std::size_t count) {
  if (!(state.pRS > 0 && state.pIoct > 0)) return {};
  return detail::SearchOverchargePair(SeriesValues(series), {state.pIoct, state.pROVC1, state.pRS},
                                      count);
}

}  // namespace advisor
