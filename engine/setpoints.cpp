#include "engine/setpoints.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/inputs.h"
#include "engine/numeric.h"
#include "engine/setpoint_rules.h"

namespace engine {
namespace {

using setpoint_rules::Base;
using setpoint_rules::kRules;
using setpoint_rules::SetpointRule;

constexpr std::span<const SetpointRule> kVoltageGroup{kRules.data(), 3};
constexpr std::span<const SetpointRule> kCapacityGroup{kRules.data() + 3, 3};

const SetpointRule& RuleOf(Setpoint setpoint) {
  for (const SetpointRule& rule : kRules) {
    if (rule.setpoint == setpoint) return rule;
  }
  return kRules.front();  // unreachable: every Setpoint has a row
}

std::optional<float> AbsoluteValue(const DesignState& state, const SetpointRule& rule) {
  const std::int16_t base = rule.base == Base::Voltage ? state.pVRALV : state.pVRALAH;
  double value = static_cast<double>(static_cast<float>(base)) *
                 static_cast<double>(state.*rule.percent) / 100.0;
  if (rule.milli) value = value * 1000.0;
  return ToSingle(value);
}

void Show(const DesignState& state, const SetpointRule& rule, DisplayUpdates& out) {
  out.push_back(
      {std::string(rule.valueDisplay), FormatPattern(state.*rule.absolute, rule.valuePattern)});
  out.push_back(
      {std::string(rule.percentDisplay), FormatPattern(state.*rule.percent, rule.percentPattern)});
}

// Refreshes a group on a candidate record and commits it only when every
// absolute value fits, so a refused input leaves the record untouched.
DisplayUpdates Refresh(DesignState& state, DesignState candidate,
                       std::span<const SetpointRule> rules) {
  for (const SetpointRule& rule : rules) {
    const std::optional<float> absolute = AbsoluteValue(candidate, rule);
    if (!absolute) return {};
    candidate.*rule.absolute = *absolute;
  }
  state = candidate;
  DisplayUpdates updates;
  updates.reserve(rules.size() * 2);
  for (const SetpointRule& rule : rules) Show(state, rule, updates);
  return updates;
}

DisplayUpdates SetBattery(DesignState& state, double value, std::int16_t DesignState::*field,
                          std::span<const SetpointRule> group) {
  const std::optional<std::int16_t> battery = ToInt16(value);
  if (!battery) return {};
  DesignState candidate = state;
  candidate.*field = *battery;
  return Refresh(state, candidate, group);
}

}  // namespace

std::string_view SetpointName(Setpoint setpoint) {
  return RuleOf(setpoint).name;
}

std::string_view PercentDisplay(Setpoint setpoint) {
  return RuleOf(setpoint).percentDisplay;
}

void AppendSetpointDisplays(const DesignState& state, Setpoint setpoint, DisplayUpdates& out) {
  Show(state, RuleOf(setpoint), out);
}

std::optional<Setpoint> RecomputeLoadedSetpoints(DesignState& state) {
  DesignState next = state;
  for (const SetpointRule& rule : kRules) {
    const std::int16_t base = rule.base == Base::Voltage ? next.pVRALV : next.pVRALAH;
    const double scale = rule.milli ? 1000.0 : 1.0;
    const double value =
        static_cast<double>(base) * static_cast<double>(next.*rule.percent) * scale / 100.0;
    const std::optional<float> single = ToSingle(value);
    if (!single) return rule.setpoint;
    next.*rule.absolute = *single;
  }
  state = next;
  return std::nullopt;
}

DisplayUpdates SetBatteryVoltage(DesignState& state, double value) {
  return SetBattery(state, value, &DesignState::pVRALV, kVoltageGroup);
}

DisplayUpdates SetBatteryCapacity(DesignState& state, double value) {
  return SetBattery(state, value, &DesignState::pVRALAH, kCapacityGroup);
}

DisplayUpdates SetSetpointPercent(DesignState& state, Setpoint setpoint, double value) {
  const std::optional<float> percent = ToSingle(value);
  if (!percent) return {};
  const SetpointRule& rule = RuleOf(setpoint);
  DesignState candidate = state;
  candidate.*rule.percent = *percent;
  return Refresh(state, candidate, std::span<const SetpointRule>(&rule, 1));
}

DisplayUpdates EnterPercent(DesignState& state, Setpoint setpoint, std::string_view text) {
  // A pattern's text reads back as a value that shows as the same text after
  // one rewrite at most (two for a value near a single's precision); the
  // bound only keeps a fault from looping.
  constexpr int kPasses = 4;
  std::string shown(text);
  DisplayUpdates updates;
  for (int pass = 0; pass < kPasses; ++pass) {
    DisplayUpdates next = SetSetpointPercent(state, setpoint, ReadLenient(FoldFullWidth(shown)));
    if (next.empty()) return updates;
    updates = std::move(next);
    if (updates.back().text == shown) break;
    shown = updates.back().text;
  }
  return updates;
}

}  // namespace engine
