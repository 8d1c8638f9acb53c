#pragma once

// The window program's command line. With no arguments the program is the
// window; any argument makes it the command-line tool (cli/run.h), which
// needs no display: only a PDF report starts the window toolkit, on its
// offscreen platform.

#include <optional>

#include "cli/options.h"

namespace cli {

// The window program as the command line knows it: its name, its window,
// and its PDF writer.
Program WindowProgram();

// Everything main() does before the window: answers the arguments, or, with
// none, makes sure there is a display. Returns the exit status when the
// program is done, or nothing when the window is to be shown.
std::optional<int> RunCommandLine(int argc, char* argv[]);

}  // namespace cli
