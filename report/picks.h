#pragma once

// From a calculated design to a finished one: the advisor's best standard
// values, turned into the seven picks of the final lists, stored as those
// lists store a typed text, and back-calculated as "反推" does. The command
// line runs it whole; the window's advice dialog shows the choices and puts
// the chosen picks' texts into its final lists. Plain C++, no toolkit.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "advisor/advisor.h"
#include "engine/design_state.h"
#include "engine/display_update.h"
#include "engine/inputs.h"
#include "engine/network.h"

namespace report {

// The best choices for a calculated record: dividers best first, the best
// gain and over-charge choices; each empty when the advisor finds none.
struct Advice {
  std::vector<advisor::DividerChoice> dividers;
  std::optional<advisor::GainChoice> gain;
  std::optional<advisor::OverchargeChoice> overcharge;
};
// With a chemistry, the dividers inside its windows come first (as
// advisor::BestDividers ranks them).
Advice Advise(const engine::DesignState& calculated, advisor::Series series,
              std::size_t dividerCount, double rpSpread, const advisor::Allowances& allowances = {},
              std::optional<advisor::Chemistry> chemistry = std::nullopt);

// The seven values for the final lists, in their order: RS1, RS2, RS3, RS4,
// RG1, RG2, ROVC2.
struct Pick {
  engine::Input input;
  double value;
};
using Picks = std::array<Pick, 7>;

// The picks of one divider (by its place in the advice) with the best gain
// and over-charge choices; empty when any of the three is missing.
std::optional<Picks> PicksOf(const Advice& advice, std::size_t divider = 0);

// The texts the final lists are set to, one update per list: each value in
// the general form the lists read back.
engine::DisplayUpdates PickTexts(const Picks& picks);

// Stores the picks as the final lists store those texts (lenient reading,
// rounded to single precision), then back-calculates as "反推" does: a
// refusal of the back-calculation leaves the picks stored and nothing else.
// A pick the record cannot hold (none from a series) is refused with
// nothing stored.
engine::Outcome ApplyPicks(engine::DesignState& state, const Picks& picks);

}  // namespace report
