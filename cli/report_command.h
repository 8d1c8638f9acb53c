#pragma once

// The report command: a parameter file read as the window's "导入" reads it,
// calculated, given the best standard values, back-calculated and printed,
// without a window. What the command line asks for, and the one entry point
// that runs it.

#include <QString>

#include <optional>
#include <string_view>

#include "advisor/advisor.h"

namespace cli {

using advisor::Series;

enum class Format { Text, Json };

// The file name that stands for standard input.
inline constexpr char kStandardInput[] = "-";

struct ReportOptions {
  QString file;                   // the parameter file to import, or "-"
  Series series = Series::Table;  // the standard value table unless asked
  bool freeRp = false;            // let RS3//RS4 stray from the file's value
  advisor::Chemistry chemistry = advisor::Chemistry::Agm;
  double tolerancePercent = 1.0;  // +/- of every resistor but RS, for the worst case
  Format format = Format::Text;
  std::optional<advisor::Level> failOn;  // exit 4 when a finding is at least this
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;  // also a failed write to standard output
inline constexpr int kExitFileRefused = 2;
inline constexpr int kExitRefused = 3;  // the calculation, the choice or the back-calculation
inline constexpr int kExitFailOn = 4;

// Writes all of `text` to standard output and flushes it; on a failure says
// so on standard error and returns false.
bool WriteOut(std::string_view text);

// Runs the report command; messages go to standard error. Returns the
// program's exit status.
int RunReport(const ReportOptions& options);

}  // namespace cli
