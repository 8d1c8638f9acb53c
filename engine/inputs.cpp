#include "engine/inputs.h"

#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <string>

#include "engine/numeric.h"

namespace engine {
namespace {

const InputRow& RowOf(Input input) {
  return kInputs[static_cast<std::size_t>(input)];
}

// The order a load puts the set-points and the lists back on screen.
constexpr std::array kLoadedSetpoints{Setpoint::Vch,  Setpoint::Vf,  Setpoint::Voc,
                                      Setpoint::Ioct, Setpoint::Itc, Setpoint::Ibulk};
constexpr std::array kLoadedLists{Input::RSET, Input::ROVC1, Input::RS, Input::RP};

std::string Digits(std::int16_t value) {
  std::array<char, 8> buffer{};
  return std::string(buffer.data(),
                     std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

}  // namespace

std::optional<DisplayUpdates> SetInput(DesignState& state, Input input, double value) {
  if (input == Input::BatteryVoltage || input == Input::BatteryCapacity) {
    DisplayUpdates updates = input == Input::BatteryVoltage ? SetBatteryVoltage(state, value)
                                                            : SetBatteryCapacity(state, value);
    if (updates.empty()) return std::nullopt;
    return updates;
  }
  const std::optional<float> single = ToSingle(value);
  if (!single) return std::nullopt;
  state.*RowOf(input).resistor = *single;
  return DisplayUpdates{};
}

Inputs InputsOf(const DesignState& s) {
  Inputs in;
  for (const InputField& f : kInputFields) {
    if (f.single) {
      in.*f.single = s.*f.recordSingle;
    } else {
      in.*f.whole = s.*f.recordWhole;
    }
  }
  return in;
}

LoadOutcome LoadInputs(DesignState& state, const Inputs& in) {
  DesignState next = state;
  for (const InputField& f : kInputFields) {
    if (f.single) {
      next.*f.recordSingle = in.*f.single;
    } else {
      next.*f.recordWhole = in.*f.whole;
    }
  }
  if (const std::optional<Setpoint> overflow = RecomputeLoadedSetpoints(next)) {
    return {overflow, {}};
  }
  state = next;

  LoadOutcome out;
  for (Setpoint setpoint : kLoadedSetpoints) AppendSetpointDisplays(state, setpoint, out.updates);
  out.updates.push_back({std::string(InputDisplay(Input::BatteryVoltage)), Digits(state.pVRALV)});
  out.updates.push_back({std::string(InputDisplay(Input::BatteryCapacity)), Digits(state.pVRALAH)});
  for (Input input : kLoadedLists) {
    out.updates.push_back(
        {std::string(InputDisplay(input)), FormatGeneral(state.*RowOf(input).resistor)});
  }
  return out;
}

namespace {

// The texts the controls show; a control not in it still shows its initial
// text, which no update repeats.
using Shown = std::map<std::string, std::string, std::less<>>;

void Enter(DesignState& state, const DisplayUpdate& update, Shown& shown) {
  const auto it = shown.find(update.display);
  if (it != shown.end() && it->second == update.text) return;
  shown[update.display] = update.text;
  DisplayUpdates nested;
  for (Setpoint setpoint : kSetpoints) {
    if (PercentDisplay(setpoint) == update.display) {
      nested = EnterPercent(state, setpoint, update.text);
    }
  }
  for (const InputRow& row : kInputs) {
    if (row.display != update.display) continue;
    if (std::optional<DisplayUpdates> stored =
            SetInput(state, row.input, ReadLenient(FoldFullWidth(update.text)))) {
      nested = std::move(*stored);
    }
  }
  for (const DisplayUpdate& u : nested) Enter(state, u, shown);
}

}  // namespace

void EnterAsShown(DesignState& state, const DisplayUpdates& updates) {
  Shown shown;
  for (const DisplayUpdate& u : updates) Enter(state, u, shown);
}

}  // namespace engine
