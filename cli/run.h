#pragma once

// The command line's entry point in plain C++, shared by every executable
// that runs it: the window's program (with its PDF writer), the one without
// Qt, and the Windows console twin.

#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

// The arguments as the system gives them, the program first: on POSIX the
// bytes of argv as they are (a file name need not be UTF-8), on Windows the
// wide command line in UTF-8.
std::vector<std::string> ArgumentsOf(int argc, char* argv[]);

// Answers --help, --version and --report, or a usage error, and returns the
// exit status. Messages go to standard error.
int Run(const std::vector<std::string>& arguments, const Program& program);

}  // namespace cli
