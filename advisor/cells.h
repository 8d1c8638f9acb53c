#pragma once

// How many 2 V lead-acid cells a battery of a nominal voltage has, for every
// per-cell figure of the advisor. Internal to the advisor.

#include <cmath>

namespace advisor::detail {

inline constexpr double kNominalCellVolts = 2.0;  // V, one lead-acid cell

// round(volts / 2), halves away from zero: a 5 V battery counts as 3 cells.
// Zero for a battery of under 1 V; callers judge per cell only when positive.
inline long CellsOf(double batteryVolts) {
  return std::lround(batteryVolts / kNominalCellVolts);
}

}  // namespace advisor::detail
