#pragma once

// The whole design in one file (*.uc3909.json): the twelve inputs, the seven
// picks and the settings the window's tools were last used with.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "advisor/advisor.h"
#include "engine/inputs.h"

namespace report {

// What belongs to the window's design besides the record.
struct DesignSettings {
  advisor::Series series = advisor::Series::Table;
  bool freeRp = false;  // RS3//RS4 free ("rp": "free") or held
  advisor::Chemistry chemistry = advisor::Chemistry::Agm;
  double tolerance = 0.01;  // the report's resistor tolerance, fraction
};

}  // namespace report
