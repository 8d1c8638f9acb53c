#include "engine/inputs.h"

#include <array>
#include <charconv>
#include <string>

#include "engine/numeric.h"

namespace engine {
namespace {

using S = DesignState;

// Each entry list and the field it feeds: the battery lists through the
// set-point rules, the resistors straight into their single field.
struct InputRow {
  Input input;
  std::string_view display;
  float S::*resistor;  // null for the battery
};

// clang-format off
constexpr std::array<InputRow, 13> kInputs{{
  {Input::BatteryVoltage,  "VBatParaCom",  nullptr},
  {Input::BatteryCapacity, "AHBatParaCom", nullptr},
  {Input::RP,              "RPVal",        &S::pRP},
  {Input::RSET,            "RSETVal",      &S::pRSET},
  {Input::RS,              "RSVal",        &S::pRS},
  {Input::ROVC1,           "ROVC1Val",     &S::pROVC1},
  {Input::FRS1,            "RS1FinalVal",  &S::pFRS1},
  {Input::FRS2,            "RS2FinalVal",  &S::pFRS2},
  {Input::FRS3,            "RS3FinalVal",  &S::pFRS3},
  {Input::FRS4,            "RS4FinalVal",  &S::pFRS4},
  {Input::FRG1,            "RG1FinalVal",  &S::pFRG1},
  {Input::FRG2,            "RG2FinalVal",  &S::pFRG2},
  {Input::FROVC2,          "ROVC2FinaVal", &S::pFROVC2},
}};
// clang-format on

constexpr bool RowsInEnumOrder() {
  for (std::size_t i = 0; i < kInputs.size(); ++i) {
    if (static_cast<std::size_t>(kInputs[i].input) != i) return false;
  }
  return true;
}
static_assert(RowsInEnumOrder(), "kInputs is indexed by Input");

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

std::string_view InputDisplay(Input input) {
  return RowOf(input).display;
}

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
