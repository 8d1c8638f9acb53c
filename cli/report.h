#pragma once

// The report of a parameter file, printed without a window: what the
// command line asks for, and the one entry point that prints it.

#include <QString>

#include "advisor/advisor.h"

namespace cli {

// The series the report chooses its resistor values from.
using advisor::Series;

enum class Format { Text, Json };

struct ReportOptions {
  QString file;                   // the parameter file to import
  Series series = Series::Table;  // the standard value table unless asked
  bool freeRp = false;            // let RS3//RS4 stray from the file's value
  double tolerancePercent = 1.0;  // ± of every resistor, for the worst case
  Format format = Format::Text;
};

// Imports the file, calculates, chooses, back-calculates and prints the
// report on standard output; messages go to standard error. Returns the
// program's exit status: 0, 2 when the file is refused, 3 when the
// calculation or the back-calculation refuses.
int RunReport(const ReportOptions& options);

}  // namespace cli
