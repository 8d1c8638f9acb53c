// The searches for RG1, RG2 and for ROVC2. Itc depends on RG1 alone, so a
// choice of RG1 whose Itc error already exceeds the worst kept error is
// passed over; Ibulk = RG1/RG2/RS/1.852 then confines RG2 to a range found by
// binary search, widened far beyond rounding. ROVC2 is a single value: every
// member is evaluated and the best are kept.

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
constexpr double kWiden = 1e-9;  // as in the divider search

struct RankedGain {
  double error, sum, rg1, rg2, itc, ibulk;
};
struct RankedGainLess {
  bool operator()(const RankedGain& a, const RankedGain& b) const {
    return std::tie(a.error, a.sum, a.rg1, a.rg2) < std::tie(b.error, b.sum, b.rg1, b.rg2);
  }
};

struct RankedOvercharge {
  double error, rovc2, ioct;
};
struct RankedOverchargeLess {
  bool operator()(const RankedOvercharge& a, const RankedOvercharge& b) const {
    return std::tie(a.error, a.rovc2) < std::tie(b.error, b.rovc2);
  }
};

void SortDistinct(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

std::vector<GainChoice> SearchGains(std::vector<double> values, const GainRequest& request,
                                    std::size_t count) {
  SortDistinct(values);
  if (count == 0 || values.empty()) return {};
  const bool prune = std::isfinite(request.ibulk) && std::isfinite(request.rs);
  TopK<RankedGain, RankedGainLess> top(count, RankedGainLess{});
  for (const double rg1 : values) {
    const double itc = ItcOf(request.rset, rg1, request.rs);
    const double eitc = RelativeError(itc, request.itc);
    // The error is at least Itc's, so this RG1 cannot beat the worst kept one.
    if (eitc > top.Bound()) continue;
    auto first = values.begin();
    auto last = values.end();
    const double bound = top.Bound();
    if (prune && bound < kInf) {
      // Ibulk within ibulk*(1 +/- w): RG2 within RG1/(RS*1.852*ibulk*(1 +/- w)).
      const double w = bound + kWiden * (1.0 + bound);
      const double scale = request.rs * kCurrentGain * request.ibulk;
      const double lo = rg1 / (scale * (1.0 + w)) * (1.0 - kWiden);
      const double hi = w < 1.0 ? rg1 / (scale * (1.0 - w)) * (1.0 + kWiden) : kInf;
      first = std::lower_bound(values.begin(), values.end(), lo);
      last = std::upper_bound(first, values.end(), hi);
    }
    for (auto it = first; it != last; ++it) {
      const double ibulk = IbulkOf(rg1, *it, request.rs);
      const double eibulk = RelativeError(ibulk, request.ibulk);
      top.Offer({std::max(eitc, eibulk), eitc + eibulk, rg1, *it, itc, ibulk});
    }
  }
  std::vector<GainChoice> out;
  for (const RankedGain& r : std::move(top).Take()) {
    out.push_back({r.rg1, r.rg2, r.itc, r.ibulk, r.error});
  }
  return out;
}

std::vector<OverchargeChoice> SearchOvercharge(std::vector<double> values,
                                               const OverchargeRequest& request,
                                               std::size_t count) {
  SortDistinct(values);
  if (count == 0 || values.empty()) return {};
  TopK<RankedOvercharge, RankedOverchargeLess> top(count, RankedOverchargeLess{});
  for (const double rovc2 : values) {
    const double ioct = IoctOf(request.rovc1, request.rs, rovc2);
    top.Offer({RelativeError(ioct, request.ioct), rovc2, ioct});
  }
  std::vector<OverchargeChoice> out;
  for (const RankedOvercharge& r : std::move(top).Take()) out.push_back({r.rovc2, r.ioct, r.error});
  return out;
}

}  // namespace detail

std::vector<GainChoice> BestGains(const engine::DesignState& state, Series series,
                                  std::size_t count) {
  if (!(state.pRSET > 0 && state.pRS > 0 && state.pItc > 0 && state.pIbulk > 0)) return {};
  return detail::SearchGains(SeriesValues(series),
                             {state.pItc, state.pIbulk, state.pRSET, state.pRS}, count);
}

std::vector<OverchargeChoice> BestOvercharge(const engine::DesignState& state, Series series,
                                             std::size_t count) {
  if (!(state.pROVC1 > 0 && state.pRS > 0 && state.pIoct > 0)) return {};
  return detail::SearchOvercharge(SeriesValues(series), {state.pIoct, state.pROVC1, state.pRS},
                                  count);
}

}  // namespace advisor
