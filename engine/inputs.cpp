#include "engine/inputs.h"

#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

std::optional<Entered> Enter(DesignState& state, std::string_view control, std::string_view text,
                             EntryEvent event) {
  for (Setpoint setpoint : kSetpoints) {
    if (PercentDisplay(setpoint) != control) continue;
    Entered entered;
    entered.updates = EnterPercent(state, setpoint, text);
    entered.refused = entered.updates.empty();
    if (event == EntryEvent::Typing) {
      std::erase_if(entered.updates,
                    [control](const DisplayUpdate& u) { return u.display == control; });
    }
    return entered;
  }
  for (const InputRow& row : kInputs) {
    if (row.display != control) continue;
    const std::string ascii = FoldFullWidth(text);
    const Reading rule = event == EntryEvent::Pick ? row.onPick : row.onChange;
    const std::optional<double> value =
        rule == Reading::Lenient ? std::optional<double>(ReadLenient(ascii)) : ReadStrict(ascii);
    if (!value) return std::nullopt;
    std::optional<DisplayUpdates> stored = SetInput(state, row.input, *value);
    if (!stored) return Entered{true, {}};
    return Entered{false, std::move(*stored)};
  }
  return std::nullopt;
}

namespace {

// The texts the controls show; a control not in it still shows its initial
// text, which no update repeats.
using Shown = std::map<std::string, std::string, std::less<>>;

void Show(DesignState& state, const DisplayUpdate& update, Shown& shown) {
  const auto it = shown.find(update.display);
  if (it != shown.end() && it->second == update.text) return;
  shown[update.display] = update.text;
  const std::optional<Entered> entered =
      Enter(state, update.display, update.text, EntryEvent::Change);
  if (!entered) return;
  for (const DisplayUpdate& u : entered->updates) Show(state, u, shown);
}

}  // namespace

void EnterAsShown(DesignState& state, const DisplayUpdates& updates) {
  Shown shown;
  for (const DisplayUpdate& u : updates) Show(state, u, shown);
}

}  // namespace engine
