#include "engine/inputs.h"

#include <array>
#include <charconv>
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
  return Inputs{s.perVch, s.perVoc,  s.perVf,  s.perItc, s.perIoct, s.perIbulk,
                s.pVRALV, s.pVRALAH, s.pROVC1, s.pRSET,  s.pRS,     s.pRP};
}

LoadOutcome LoadInputs(DesignState& state, const Inputs& in) {
  DesignState next = state;
  next.perVch = in.perVch;
  next.perVoc = in.perVoc;
  next.perVf = in.perVf;
  next.perItc = in.perItc;
  next.perIoct = in.perIoct;
  next.perIbulk = in.perIbulk;
  next.pVRALV = in.pVRALV;
  next.pVRALAH = in.pVRALAH;
  next.pROVC1 = in.pROVC1;
  next.pRSET = in.pRSET;
  next.pRS = in.pRS;
  next.pRP = in.pRP;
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

}  // namespace engine
