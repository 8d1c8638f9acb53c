#pragma once

// The searches behind BestDividers, BestGains, BestOvercharge and
// BestOverchargePair, on any set
// of positive values (sorted and freed of duplicates first), so that tests can
// run them on series of their own. Internal to the advisor.

#include <cstddef>
#include <optional>
#include <vector>

#include "advisor/advisor.h"

namespace advisor::detail {

inline constexpr std::size_t kMaxDividerCount = 10000;

struct DividerRequest {
  double vch, voc, vf;    // requested, positive (infinite allowed)
  bool rpFilter = false;  // RS3//RS4 must lie within [rpLow, rpHigh]
  double rpLow = 0.0, rpHigh = 0.0;
  double rpTarget = 0.0;  // ties go to RS3//RS4 nearest it; none when not positive
  Allowances allowances = {};
  // The battery's windows that count (V per cell, both ends included): the
  // choices whose achieved Vf and Voc per cell lie inside every one given
  // come before all others. Cells must be positive where one is given.
  double cells = 0.0;
  std::optional<Window> floatWindow = std::nullopt, overchargeWindow = std::nullopt;
};
// A series of at least seedFrom values (E48's size by default) is searched
// from the k best over a coarser part of it, which bound its k-th best.
inline constexpr std::size_t kSeedFrom = 240;
std::vector<DividerChoice> SearchDividers(std::vector<double> values, const DividerRequest& request,
                                          std::size_t count, std::size_t seedFrom = kSeedFrom);

struct GainRequest {
  double itc, ibulk;  // requested, positive
  double rset, rs;    // given, positive
  Allowances allowances = {};
};
std::vector<GainChoice> SearchGains(std::vector<double> values, const GainRequest& request,
                                    std::size_t count);

struct OverchargeRequest {
  double ioct;       // requested, positive
  double rovc1, rs;  // given, positive
};
std::vector<OverchargeChoice> SearchOvercharge(std::vector<double> values,
                                               const OverchargeRequest& request, std::size_t count);
// ROVC1 from the values too; request.rovc1 is then the one to stay near (none
// when not positive).
std::vector<OverchargeChoice> SearchOverchargePair(std::vector<double> values,
                                                   const OverchargeRequest& request,
                                                   std::size_t count);

}  // namespace advisor::detail
