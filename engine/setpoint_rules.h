#pragma once

// The six requested set-points as a table of rules. In a header of its own so
// that the window can check, at compile time, that each display a rule names
// is a control of the right kind.

#include <array>
#include <string_view>

#include "engine/design_state.h"
#include "engine/inputs.h"
#include "engine/numeric.h"
#include "engine/setpoints.h"

namespace engine::setpoint_rules {

enum class Base { Voltage, Capacity };

// One requested set-point: where its percentage and absolute value live, the
// battery quantity it is a share of, and how its two displays show it.
struct SetpointRule {
  Setpoint setpoint;
  std::string_view name;
  float DesignState::*percent;
  Base base;
  float DesignState::*absolute;
  bool milli;  // the absolute value is in mA: times 1000 after the division by 100
  std::string_view valueDisplay;
  Pattern valuePattern;
  std::string_view percentDisplay;
  Pattern percentPattern;
};

// In group order: the voltage group on pVRALV, then the capacity group on pVRALAH.
using S = DesignState;
inline constexpr Pattern kWhole = Pattern::Whole;
inline constexpr Pattern kOne = Pattern::OneDecimal;
inline constexpr Pattern kTwo = Pattern::TwoDecimals;
// clang-format off
inline constexpr std::array<SetpointRule, 6> kRules{{
  // set-point       name     percent      base            absolute   mA     value display   pattern percent display  pattern
  {Setpoint::Vch,   "Vch",   &S::perVch,   Base::Voltage,  &S::pVch,   false, "VchInitVal",   kOne,   ControlOf(&S::perVch),   kWhole},
  {Setpoint::Voc,   "Voc",   &S::perVoc,   Base::Voltage,  &S::pVoc,   false, "VocInitVal",   kOne,   ControlOf(&S::perVoc),   kWhole},
  {Setpoint::Vf,    "Vf",    &S::perVf,    Base::Voltage,  &S::pVf,    false, "VfInitVal",    kOne,   ControlOf(&S::perVf),    kWhole},
  {Setpoint::Itc,   "Itc",   &S::perItc,   Base::Capacity, &S::pItc,   true,  "ItcInitVal",   kWhole, ControlOf(&S::perItc),   kOne},
  {Setpoint::Ioct,  "Ioct",  &S::perIoct,  Base::Capacity, &S::pIoct,  false, "IoctInitVal",  kTwo,   ControlOf(&S::perIoct),  kWhole},
  {Setpoint::Ibulk, "Ibulk", &S::perIbulk, Base::Capacity, &S::pIbulk, false, "IbulkInitVal", kTwo,   ControlOf(&S::perIbulk), kWhole},
}};
// clang-format on

}  // namespace engine::setpoint_rules
