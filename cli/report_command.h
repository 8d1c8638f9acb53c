#pragma once

// The report command: a parameter file read as the window's "导入" reads it
// (or a design file, its picks used as they stand), calculated, given the
// best standard values, back-calculated and written in the asked format,
// without a window. Plain C++: the executable without Qt runs it as the
// window's program does.

#include <string>
#include <string_view>

#include "cli/options.h"
#include "fileio/capped_read.h"

namespace cli {

// Writes all of `text` to standard output and flushes it; on a failure says
// so on standard error (as `program`) and returns false.
bool WriteOut(const Program& program, std::string_view text);

// Says one line on standard error, after the program's name, with anything
// that would act on a terminal shown escaped.
void Say(const Program& program, std::string_view line);

// The report of what a read gave, without touching a file or a stream: the
// exit status it comes to, the document's bytes on success, and otherwise
// the line to say. `failing` counts the findings at --fail-on's level or
// worse (exit 4 once the document is out).
struct Made {
  int status;
  std::string bytes;
  std::string message;
  int failing;
};
Made MakeReport(const ReportOptions& options, const Program& program,
                const fileio::BytesRead& read);

// Runs the report command; messages go to standard error. Returns the
// program's exit status.
int RunReport(const ReportOptions& options, const Program& program);

}  // namespace cli
