// The command line as the program reads it: what each accepted argument list
// asks for, and that every usage error is refused with one line naming the
// argument at fault. Expected values are written from the interface.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/arguments.h"

namespace {

using cli::Format;
using cli::Series;
using Kind = cli::Request::Kind;

// The window's program, with a PDF writer, and the one without Qt.
const cli::Program kWindow{"uc3909-design", true,
                           [](const report::Report&, std::string&) { return std::string("%PDF"); }};
const cli::Program kPlain{"uc3909", false, {}};

std::vector<std::string> Arguments(const char* line) {
  std::vector<std::string> out{"uc3909-design"};
  std::istringstream words(line);
  for (std::string word; words >> word;) out.push_back(word);
  return out;
}

using advisor::Chemistry;
using advisor::Level;
constexpr std::optional<Level> kNever;

struct AcceptedRow {
  const char* name;
  const char* arguments;
  const char* file;
  Series series;
  bool freeRp;
  Chemistry chemistry;
  double tolerance;
  Format format;
  const char* output;
  std::optional<Level> failOn;
};

// clang-format off
constexpr AcceptedRow kAccepted[] = {
    {"defaults",                "--report d.txt",                                                                  "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, "", kNever},
    {"every option",            "--report d.txt --series e96 --free-rp --chemistry gel --tolerance 0.5 --format json --fail-on warning", "d.txt", Series::E96, true, Chemistry::Gel, 0.5, Format::Json, "", Level::Warning},
    {"equals signs",            "--report=d.txt --series=e24 --tolerance=2 --format=text --chemistry=flooded",   "d.txt", Series::E24,   false, Chemistry::Flooded, 2.0,  Format::Text, "", kNever},
    {"options before the file", "--format json --tolerance 5 --report d.txt",                                      "d.txt", Series::Table, false, Chemistry::Agm,     5.0,  Format::Json, "", kNever},
    {"standard input",          "--report -",                                                                      "-",     Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, "", kNever},
    {"table by name",           "--report d.txt --series table",                                                   "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, "", kNever},
    {"E12",                     "--report d.txt --series e12",                                                     "d.txt", Series::E12,   false, Chemistry::Agm,     1.0,  Format::Text, "", kNever},
    {"E48",                     "--report d.txt --series e48",                                                     "d.txt", Series::E48,   false, Chemistry::Agm,     1.0,  Format::Text, "", kNever},
    {"E192",                    "--report d.txt --series e192",                                                    "d.txt", Series::E192,  false, Chemistry::Agm,     1.0,  Format::Text, "", kNever},
    {"AGM by name",             "--report d.txt --chemistry agm",                                                  "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, "", kNever},
    {"fail on errors",          "--report d.txt --fail-on error",                                                  "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, "", Level::Error},
    {"any letter case",         "--report d.txt --series E24 --format JSON --chemistry GEL --fail-on Error",       "d.txt", Series::E24,   false, Chemistry::Gel,     1.0,  Format::Json, "", Level::Error},
    {"zero tolerance",          "--report d.txt --tolerance 0",                                                    "d.txt", Series::Table, false, Chemistry::Agm,     0.0,  Format::Text, "", kNever},
    {"just below 100",          "--report d.txt --tolerance 99.9",                                                 "d.txt", Series::Table, false, Chemistry::Agm,     99.9, Format::Text, "", kNever},
    {"file in a folder",        "--report /tmp/a/设计.txt",                                                        "/tmp/a/设计.txt", Series::Table, false, Chemistry::Agm, 1.0, Format::Text, "", kNever},
    {"csv to a file",           "--report d.txt --format csv --output r.csv",                                     "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Csv,  "r.csv", kNever},
    {"bom to a file",           "--report d.txt --format bom --output r.bom.csv",                                 "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Bom,  "r.bom.csv", kNever},
    {"pdf to a file",           "--report d.txt --output=r.pdf --format PDF",                                     "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Pdf,  "r.pdf", kNever},
};
// clang-format on

struct RefusedRow {
  const char* name;
  const char* arguments;
  const char* names;  // the argument the message must name
};

// clang-format off
constexpr RefusedRow kRefused[] = {
    {"unknown option",         "--bogus",                          "--bogus"},
    {"unknown beside help",    "--help --bogus",                   "--bogus"},
    {"Qt's window option",     "-platform offscreen",              "-platform"},
    {"report without file",    "--report",                         "--report"},
    {"empty file name",        "--report=",                        "--report"},
    {"two files",              "--report a.txt --report b.txt",    "--report"},
    {"series unknown",         "--report d.txt --series e6",       "e6"},
    {"series empty",           "--report d.txt --series=",         "--series"},
    {"chemistry unknown",      "--report d.txt --chemistry lifepo4", "lifepo4"},
    {"format unknown",         "--report d.txt --format xml",      "xml"},
    // Only the two levels a design check fails on: one step below is refused.
    {"fail on hints",          "--report d.txt --fail-on hint",    "hint"},
    {"fail on ok",             "--report d.txt --fail-on ok",      "ok"},
    {"fail on a word",         "--report d.txt --fail-on always",  "always"},
    {"tolerance a word",       "--report d.txt --tolerance abc",   "abc"},
    {"tolerance negative",     "--report d.txt --tolerance -1",    "-1"},
    {"tolerance with percent", "--report d.txt --tolerance 1%",    "1%"},
    {"tolerance 100",          "--report d.txt --tolerance 100",   "100"},
    {"tolerance infinite",     "--report d.txt --tolerance inf",   "inf"},
    {"tolerance not a number", "--report d.txt --tolerance nan",   "nan"},
    {"tolerance exponent",     "--report d.txt --tolerance 1e1",   "1e1"},
    {"series without report",  "--series e24",                     "--series"},
    {"flag without report",    "--free-rp",                        "--free-rp"},
    {"format without report",  "--format json",                    "--format"},
    {"fail-on without report", "--fail-on error",                  "--fail-on"},
    {"value for a flag",       "--report d.txt --free-rp=yes",     "--free-rp"},
    {"stray argument",         "d.txt",                            "d.txt"},
    {"stray after the file",   "--report d.txt e.txt",             "e.txt"},
    {"nothing asked",          "--",                               "--report"},
    // --help and --version stand alone.
    {"help beside report",     "--report d.txt --help",            "--report"},
    {"help then a word",       "--help d.txt",                     "d.txt"},
    {"help over a value",      "--series e12 --help",              "--series"},
    {"short help and more",    "-h --free-rp",                     "--free-rp"},
    {"version beside one",     "--version --report d.txt",         "--report"},
    {"version then a word",    "--version x",                      "x"},
    {"help and version",       "--help --version",                 "--version"},
    {"output without report",  "--output r.txt",                   "--output"},
    {"output twice",           "--report d.txt --output a --output b", "--output"},
    {"output empty",           "--report d.txt --output=",         "--output"},
    {"pdf to standard output", "--report d.txt --format pdf",      "--output"},
    {"format unknown too",    "--report d.txt --format xls",      "xls"},
};
// clang-format on

struct AnsweredRow {
  const char* name;
  const char* arguments;
  Kind kind;
};

// clang-format off
constexpr AnsweredRow kAnswered[] = {
    {"help",          "--help",    Kind::Help},
    {"short help",    "-h",        Kind::Help},
    {"version",       "--version", Kind::Version},
    {"short version", "-v",        Kind::Version},
};
// clang-format on

TEST(ParseArguments, Accepted) {
  for (const AcceptedRow& r : kAccepted) {
    const cli::Request request = cli::ParseArguments(Arguments(r.arguments), kWindow);
    EXPECT_EQ(request.message, "") << r.name;
    ASSERT_EQ(request.kind, Kind::Report) << r.name;
    EXPECT_EQ(request.report.file, r.file) << r.name;
    EXPECT_EQ(request.report.series.value_or(Series::Table), r.series) << r.name;
    EXPECT_EQ(request.report.freeRp.value_or(false), r.freeRp) << r.name;
    EXPECT_EQ(request.report.chemistry.value_or(Chemistry::Agm), r.chemistry) << r.name;
    EXPECT_EQ(request.report.tolerancePercent.value_or(1.0), r.tolerance) << r.name;
    EXPECT_EQ(request.report.format, r.format) << r.name;
    EXPECT_EQ(request.report.output, r.output) << r.name;
    EXPECT_EQ(request.report.failOn, r.failOn) << r.name;
  }
}

// What no option gives stays open, for a design file's settings to fill.
TEST(ParseArguments, LeavesWhatNoOptionGivesOpen) {
  const cli::Request request = cli::ParseArguments(Arguments("--report d.uc3909.json"), kWindow);
  ASSERT_EQ(request.kind, Kind::Report);
  EXPECT_FALSE(request.report.series);
  EXPECT_FALSE(request.report.freeRp);
  EXPECT_FALSE(request.report.chemistry);
  EXPECT_FALSE(request.report.tolerancePercent);
}

TEST(ParseArguments, Refused) {
  for (const RefusedRow& r : kRefused) {
    const cli::Request request = cli::ParseArguments(Arguments(r.arguments), kWindow);
    EXPECT_EQ(request.kind, Kind::UsageError) << r.name;
    EXPECT_NE(request.message.find(r.names), std::string::npos)
        << r.name << ": " << request.message;
    EXPECT_EQ(request.message.find('\n'), std::string::npos) << r.name << ": " << request.message;
  }
}

TEST(ParseArguments, Answered) {
  for (const AnsweredRow& r : kAnswered) {
    EXPECT_EQ(cli::ParseArguments(Arguments(r.arguments), kWindow).kind, r.kind) << r.name;
  }
}

// Arguments are the system's bytes: a name that is not UTF-8 is taken as
// it is, and whatever an argument holds is echoed escaped, never raw.
TEST(ParseArguments, TakesBytesAndEchoesThemEscaped) {
  const cli::Request latin = cli::ParseArguments({"uc3909", "--report", "\xff\xfe.txt"}, kPlain);
  ASSERT_EQ(latin.kind, Kind::Report);
  EXPECT_EQ(latin.report.file, "\xff\xfe.txt");
  // clang-format off
  const struct { const char* name; std::vector<std::string> arguments; std::string message; } cases[] = {
    {"escape in a value",  {"uc3909", "--report", "d", "--series", "e\x1b[2J"}, "--series 的值“e\\x1b[2J”无效，应为 table、e12、e24、e48、e96、e192"},
    {"bell in an option",  {"uc3909", "--bo\ago"},                               "未知选项 --bo\\x07go"},
    {"C1 control, Latin-1", {"uc3909", "\xc2\x9b\xe9"},                         "多余的参数“\\xc2\\x9b\\xe9”；参数文件请用 --report FILE 给出"},
    {"Chinese kept",       {"uc3909", "设计.txt"},                                "多余的参数“设计.txt”；参数文件请用 --report FILE 给出"},
    {"pdf without Qt",     {"uc3909", "--report", "d", "--format", "pdf", "--output", "r.pdf"}, "--format pdf 须用 uc3909-design：uc3909 不含绘制 PDF 的图形库"},
    {"no report asked",    {"uc3909", "--free-rp"},                               "--free-rp 只能与 --report FILE 一起使用"},
    {"nothing asked",      {"uc3909", "--"},                                      "缺少 --report FILE"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const cli::Request request = cli::ParseArguments(c.arguments, kPlain);
    EXPECT_EQ(request.kind, Kind::UsageError) << c.name;
    EXPECT_EQ(request.message, c.message) << c.name;
  }
}

}  // namespace
