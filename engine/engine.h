#pragma once

// The whole design engine: the record, the number conventions, the set-point
// rules, the entered and loaded inputs, and the two network calculations.
// Plain C++, no toolkit.

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "engine/inputs.h"
#include "engine/network.h"
#include "engine/numeric.h"
#include "engine/setpoints.h"
