#include "engine/network.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "engine/network_steps.h"
#include "engine/numeric.h"

namespace engine {
namespace {

using network_steps::kCalculateSteps;
using network_steps::kOutOfRange;
using network_steps::kReverseSteps;
using network_steps::Step;

// Runs the steps on the record in order, stopping at the first refusal. A
// result that is not a number or does not fit in single refuses with
// `overflow` before it is stored, keeping what the steps before it stored.
// `keepsEarlier` says whether the refusal keeps the earlier steps' work.
Outcome Run(DesignState& state, std::span<const Step> steps, std::string_view overflow,
            bool& keepsEarlier) {
  Outcome outcome;
  outcome.updates.reserve(steps.size());
  keepsEarlier = true;
  for (const Step& step : steps) {
    if (step.refuses != nullptr) {
      if (step.refuses(state)) {
        outcome.refusal = std::string(step.refusal);
        keepsEarlier = step.keepsEarlier;
        return outcome;
      }
      continue;
    }
    const std::optional<float> value = ToSingle(step.formula(state));
    if (!value) {
      outcome.refusal = std::string(overflow);
      return outcome;
    }
    state.*step.field = *value;
    if (!step.label.empty()) {
      outcome.updates.push_back({std::string(step.label), FormatPattern(*value, step.pattern)});
    }
  }
  return outcome;
}

}  // namespace

Outcome Calculate(DesignState& state) {
  DesignState candidate = state;
  bool keepsEarlier = true;
  Outcome outcome = Run(candidate, kCalculateSteps, kOutOfRange, keepsEarlier);
  if (outcome.refusal && !keepsEarlier) {
    outcome.updates.clear();
    return outcome;
  }
  state = candidate;
  return outcome;
}

Outcome Reverse(DesignState& state) {
  // All or nothing: a refusal, whether a zero pick or a result that cannot be
  // worked out, leaves the record and the screen as they were.
  DesignState candidate = state;
  bool keepsEarlier = true;
  Outcome outcome = Run(candidate, kReverseSteps, "注意：你调整的电阻值无法计算", keepsEarlier);
  if (outcome.refusal) {
    outcome.updates.clear();
    return outcome;
  }
  state = candidate;
  return outcome;
}

}  // namespace engine
