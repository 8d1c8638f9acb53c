#pragma once

#include "engine/design_state.h"
#include "engine/display_update.h"

namespace engine {

enum class Setpoint { Vch, Voc, Vf, Itc, Ioct, Ibulk };

// Each stores its input and refreshes the set-points that depend on it,
// returning the value display and then the percentage display of each
// refreshed set-point. A value the record cannot hold (a battery value out of
// int16 range, a percentage or a resulting absolute value out of single
// range, anything not finite) changes nothing and yields no updates.
DisplayUpdates SetBatteryVoltage(DesignState& state, double value);
DisplayUpdates SetBatteryCapacity(DesignState& state, double value);
DisplayUpdates SetSetpointPercent(DesignState& state, Setpoint setpoint, double value);

}  // namespace engine
