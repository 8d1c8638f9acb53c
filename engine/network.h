#pragma once

#include <optional>
#include <string>

#include "engine/design_state.h"
#include "engine/display_update.h"

namespace engine {

struct Outcome {
  std::optional<std::string> refusal;  // the warning text; empty on success
  DisplayUpdates updates;              // in the order they are to be shown
};

// Works out RH, RS1..RS4, RG1, RG2 and ROVC2 from the requested set-points
// and the four given resistors. A refusal after the divider has been worked
// out keeps what was stored, and its updates are still to be shown.
Outcome Calculate(DesignState& state);

// Works the chosen standard values back to the achieved set-points. A refusal
// stores nothing and yields no updates.
Outcome Reverse(DesignState& state);

}  // namespace engine
