#pragma once

// The numbers a user enters besides the percentages, and the twelve inputs a
// saved design keeps. Every write of an entered or loaded number to the
// record happens here, so the record's ranges are checked in one place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "engine/setpoints.h"

namespace engine {

// The entry lists: the battery, the four given resistors, the seven chosen
// standard values.
enum class Input {
  BatteryVoltage,
  BatteryCapacity,
  RP,
  RSET,
  RS,
  ROVC1,
  FRS1,
  FRS2,
  FRS3,
  FRS4,
  FRG1,
  FRG2,
  FROVC2,
};

// Each entry list and the field it feeds: the battery lists through the
// set-point rules, the resistors straight into their single field. In the
// header so that the window can check the lists' names at compile time.
struct InputRow {
  Input input;
  std::string_view display;
  float DesignState::*resistor;  // null for the battery
};

// clang-format off
inline constexpr std::array<InputRow, 13> kInputs{{
  {Input::BatteryVoltage,  "VBatParaCom",  nullptr},
  {Input::BatteryCapacity, "AHBatParaCom", nullptr},
  {Input::RP,              "RPVal",        &DesignState::pRP},
  {Input::RSET,            "RSETVal",      &DesignState::pRSET},
  {Input::RS,              "RSVal",        &DesignState::pRS},
  {Input::ROVC1,           "ROVC1Val",     &DesignState::pROVC1},
  {Input::FRS1,            "RS1FinalVal",  &DesignState::pFRS1},
  {Input::FRS2,            "RS2FinalVal",  &DesignState::pFRS2},
  {Input::FRS3,            "RS3FinalVal",  &DesignState::pFRS3},
  {Input::FRS4,            "RS4FinalVal",  &DesignState::pFRS4},
  {Input::FRG1,            "RG1FinalVal",  &DesignState::pFRG1},
  {Input::FRG2,            "RG2FinalVal",  &DesignState::pFRG2},
  {Input::FROVC2,          "ROVC2FinaVal", &DesignState::pFROVC2},
}};
// clang-format on

constexpr bool RowsInEnumOrder() {
  for (std::size_t i = 0; i < kInputs.size(); ++i) {
    if (static_cast<std::size_t>(kInputs[i].input) != i) return false;
  }
  return true;
}
static_assert(RowsInEnumOrder(), "kInputs is indexed by Input");

// The list an input is entered in ("VBatParaCom", "RS1FinalVal", ...).
constexpr std::string_view InputDisplay(Input input) {
  return kInputs[static_cast<std::size_t>(input)].display;
}

// Stores an entered number: a battery value as SetBatteryVoltage or
// SetBatteryCapacity does, a resistor rounded to single precision. Empty when
// the record cannot hold the value, and then nothing changes; otherwise the
// displays to refresh (none for a resistor).
std::optional<DisplayUpdates> SetInput(DesignState& state, Input input, double value);

// The twelve inputs of a design, in the order a parameter file keeps them.
struct Inputs {
  float perVch = 0.0f;       // %
  float perVoc = 0.0f;       // %
  float perVf = 0.0f;        // %
  float perItc = 0.0f;       // %
  float perIoct = 0.0f;      // %
  float perIbulk = 0.0f;     // %
  std::int16_t pVRALV = 0;   // V
  std::int16_t pVRALAH = 0;  // Ah
  float pROVC1 = 0.0f;       // kOhm
  float pRSET = 0.0f;        // kOhm
  float pRS = 0.0f;          // Ohm
  float pRP = 0.0f;          // kOhm

  friend bool operator==(const Inputs&, const Inputs&) = default;
};

Inputs InputsOf(const DesignState& state);

// Loads a saved design's inputs whole: the twelve fields, then the six
// requested set-points recomputed as battery x percent x scale / 100 (for Itc
// the x 1000 comes before the division, unlike the entry fields). The updates
// show every input in the order a load refreshes the window: each set-point's
// value and percentage (Vch, Vf, Voc, Ioct, Itc, Ibulk), then the battery and
// the four given resistors. When a set-point does not fit in single
// precision nothing is stored and `overflow` names it.
struct LoadOutcome {
  std::optional<Setpoint> overflow;
  DisplayUpdates updates;
};
LoadOutcome LoadInputs(DesignState& state, const Inputs& inputs);

}  // namespace engine
