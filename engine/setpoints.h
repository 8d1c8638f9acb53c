#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/design_state.h"
#include "engine/display_update.h"

namespace engine {

enum class Setpoint { Vch, Voc, Vf, Itc, Ioct, Ibulk };

inline constexpr std::array kSetpoints{Setpoint::Vch, Setpoint::Voc,  Setpoint::Vf,
                                       Setpoint::Itc, Setpoint::Ioct, Setpoint::Ibulk};

// The set-point's short name ("Vch"), and the field its percentage is typed in.
std::string_view SetpointName(Setpoint setpoint);
std::string_view PercentDisplay(Setpoint setpoint);

// Appends the set-point's value display and then its percentage display, as
// the record holds them.
void AppendSetpointDisplays(const DesignState& state, Setpoint setpoint, DisplayUpdates& out);

// Each stores its input and refreshes the set-points that depend on it,
// returning the value display and then the percentage display of each
// refreshed set-point. A value the record cannot hold (a battery value out of
// int16 range, a percentage or a resulting absolute value out of single
// range, anything not finite) changes nothing and yields no updates.
DisplayUpdates SetBatteryVoltage(DesignState& state, double value);
DisplayUpdates SetBatteryCapacity(DesignState& state, double value);
DisplayUpdates SetSetpointPercent(DesignState& state, Setpoint setpoint, double value);

// A percentage field's handling of its text: read leniently (full-width
// forms folded) and stored by SetSetpointPercent; when the field's pattern
// shows the stored percentage as another text, the field is rewritten and
// that text is read and stored in turn (85.6 becomes 86; 0.47 in ItcInitPer
// becomes 0.5). Returns the last pass's updates, the value display and then
// the text the field is left showing; empty when the record cannot hold a
// value, which then stays as it was.
DisplayUpdates EnterPercent(DesignState& state, Setpoint setpoint, std::string_view text);

// Recomputes the six requested set-points of a loaded design from the stored
// battery and percentages, as battery x percent x scale / 100 left to right
// (the x 1000 of Itc before the division). When one does not fit in single
// precision, nothing changes and that set-point is returned.
std::optional<Setpoint> RecomputeLoadedSetpoints(DesignState& state);

}  // namespace engine
