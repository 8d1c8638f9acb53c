#pragma once

// The program's command line. With no arguments the program is the window;
// any argument makes it a command-line tool that needs no display and
// starts no window toolkit (a QCoreApplication at most).

#include <QString>
#include <QStringList>

#include <optional>

#include "cli/report_command.h"

namespace cli {

struct Request {
  enum class Kind { Help, Version, Report, UsageError };
  Kind kind = Kind::UsageError;
  ReportOptions report;  // Kind::Report
  QString message;       // Kind::UsageError: one line, without the program's name
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
Request ParseArguments(const QStringList& arguments);

// Everything main() does before the window: answers the arguments, or, with
// none, makes sure there is a display. Returns the exit status when the
// program is done, or nothing when the window is to be shown.
std::optional<int> RunCommandLine(int argc, char* argv[]);

}  // namespace cli
