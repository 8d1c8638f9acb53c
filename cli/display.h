#pragma once

// Whether the window can be shown: asked before the window toolkit starts,
// because Qt aborts with a multi-line message (and a core dump) when it has
// no display to connect to.

#include <optional>
#include <string>

namespace cli {

// One line for standard error, naming the display that is missing or cannot
// be reached; empty when the window may be tried.
std::optional<std::string> MissingDisplay();

}  // namespace cli
