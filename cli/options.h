#pragma once

// What the command line asks for, in plain C++: the report command's
// options, the exit statuses, and the program the command line runs in.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "advisor/advisor.h"
#include "report/design_file.h"
#include "report/report.h"

namespace cli {

using advisor::Series;

enum class Format { Text, Json, Csv, Bom, Pdf };

// The file name that stands for standard input.
inline constexpr char kStandardInput[] = "-";

// The defaults of the options a design file's settings may also give: the
// window's design's own.
inline constexpr report::DesignSettings kDefaults{};
inline constexpr advisor::Chemistry kDefaultChemistry = kDefaults.chemistry;
// +/- of every resistor but RS, for the worst case
inline constexpr double kDefaultTolerancePercent = kDefaults.tolerance * 100;

struct ReportOptions {
  std::string file;  // the parameter or design file, as the system's bytes, or "-"
  // Each empty where no option gave it: a design file's settings, else the
  // default, apply.
  std::optional<Series> series;
  std::optional<bool> freeRp;  // set (true) by --free-rp
  std::optional<advisor::Chemistry> chemistry;
  std::optional<double> tolerancePercent;
  Format format = Format::Text;
  std::string output;                    // the file to write; empty: standard output
  std::optional<advisor::Level> failOn;  // exit 4 when a finding is at least this
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;  // also a failed write of the report
inline constexpr int kExitFileRefused = 2;
inline constexpr int kExitRefused = 3;  // the calculation, the choice or the back-calculation
inline constexpr int kExitFailOn = 4;

// The PDF of a report, or empty bytes with `refusal` saying why.
using PdfWriter = std::function<std::string(const report::Report&, std::string& refusal)>;

// The executable the command line runs in: its name (in messages, --help
// and --version), whether it has a window to open, and its PDF writer
// (empty: it has none, and --format pdf names the program that has).
struct Program {
  std::string_view name;
  bool window = false;
  PdfWriter pdf;
};

}  // namespace cli
