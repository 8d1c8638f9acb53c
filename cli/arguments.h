#pragma once

// The command line's arguments, read as the system's bytes (a file name
// need not be UTF-8), in plain C++.

#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

struct Request {
  enum class Kind { Help, Version, Report, UsageError };
  Kind kind = Kind::UsageError;
  ReportOptions report;  // Kind::Report
  std::string message;   // Kind::UsageError: one line, without the program's name
};

// `arguments` as main() gets them, the program first.
Request ParseArguments(const std::vector<std::string>& arguments, const Program& program);

// What --help prints.
std::string HelpText(const Program& program);

}  // namespace cli
