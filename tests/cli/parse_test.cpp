// The command line as the program reads it: what each accepted argument list
// asks for, and that every usage error is refused with one line naming the
// argument at fault. Expected values are written from the interface.

#include <QCoreApplication>
#include <QTest>

#include "appinfo/app_info.h"
#include "cli/command_line.h"

#include <optional>

namespace {

using cli::Format;
using cli::Series;
using Kind = cli::Request::Kind;

QStringList Arguments(const char* line) {
  return QStringList{QStringLiteral("uc3909-design")} +
         QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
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
  std::optional<Level> failOn;
};

// clang-format off
constexpr AcceptedRow kAccepted[] = {
    {"defaults",                "--report d.txt",                                                                  "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, kNever},
    {"every option",            "--report d.txt --series e96 --free-rp --chemistry gel --tolerance 0.5 --format json --fail-on warning", "d.txt", Series::E96, true, Chemistry::Gel, 0.5, Format::Json, Level::Warning},
    {"equals signs",            "--report=d.txt --series=e24 --tolerance=2 --format=text --chemistry=flooded",   "d.txt", Series::E24,   false, Chemistry::Flooded, 2.0,  Format::Text, kNever},
    {"options before the file", "--format json --tolerance 5 --report d.txt",                                      "d.txt", Series::Table, false, Chemistry::Agm,     5.0,  Format::Json, kNever},
    {"standard input",          "--report -",                                                                      "-",     Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, kNever},
    {"table by name",           "--report d.txt --series table",                                                   "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, kNever},
    {"E12",                     "--report d.txt --series e12",                                                     "d.txt", Series::E12,   false, Chemistry::Agm,     1.0,  Format::Text, kNever},
    {"E48",                     "--report d.txt --series e48",                                                     "d.txt", Series::E48,   false, Chemistry::Agm,     1.0,  Format::Text, kNever},
    {"E192",                    "--report d.txt --series e192",                                                    "d.txt", Series::E192,  false, Chemistry::Agm,     1.0,  Format::Text, kNever},
    {"AGM by name",             "--report d.txt --chemistry agm",                                                  "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, kNever},
    {"fail on errors",          "--report d.txt --fail-on error",                                                  "d.txt", Series::Table, false, Chemistry::Agm,     1.0,  Format::Text, Level::Error},
    {"any letter case",         "--report d.txt --series E24 --format JSON --chemistry GEL --fail-on Error",       "d.txt", Series::E24,   false, Chemistry::Gel,     1.0,  Format::Json, Level::Error},
    {"zero tolerance",          "--report d.txt --tolerance 0",                                                    "d.txt", Series::Table, false, Chemistry::Agm,     0.0,  Format::Text, kNever},
    {"just below 100",          "--report d.txt --tolerance 99.9",                                                 "d.txt", Series::Table, false, Chemistry::Agm,     99.9, Format::Text, kNever},
    {"file in a folder",        "--report /tmp/a/设计.txt",                                                        "/tmp/a/设计.txt", Series::Table, false, Chemistry::Agm, 1.0, Format::Text, kNever},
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

template <typename Row, std::size_t N>
void AddRows(const Row (&rows)[N]) {
  QTest::addColumn<int>("row");
  for (int i = 0; i < static_cast<int>(N); ++i) QTest::newRow(rows[i].name) << i;
}

}  // namespace

class ParseTest : public QObject {
  Q_OBJECT

 private slots:
  // As the program does: Qt's parser speaks through its Chinese catalogue.
  void initTestCase() { appinfo::SetUpCoreApplication(*QCoreApplication::instance()); }

  void accepted_data() { AddRows(kAccepted); }
  void accepted() {
    QFETCH(int, row);
    const AcceptedRow& r = kAccepted[row];
    const cli::Request request = cli::ParseArguments(Arguments(r.arguments));
    QCOMPARE(request.message, QString());
    QCOMPARE(request.kind, Kind::Report);
    QCOMPARE(request.report.file, QString::fromUtf8(r.file));
    QCOMPARE(request.report.series, r.series);
    QCOMPARE(request.report.freeRp, r.freeRp);
    QCOMPARE(request.report.chemistry, r.chemistry);
    QCOMPARE(request.report.tolerancePercent, r.tolerance);
    QCOMPARE(request.report.format, r.format);
    QCOMPARE(request.report.failOn, r.failOn);
  }

  void refused_data() { AddRows(kRefused); }
  void refused() {
    QFETCH(int, row);
    const RefusedRow& r = kRefused[row];
    const cli::Request request = cli::ParseArguments(Arguments(r.arguments));
    QCOMPARE(request.kind, Kind::UsageError);
    QVERIFY2(request.message.contains(QString::fromUtf8(r.names)), qPrintable(request.message));
    QVERIFY2(!request.message.contains(QLatin1Char('\n')), qPrintable(request.message));
  }

  void answered_data() { AddRows(kAnswered); }
  void answered() {
    QFETCH(int, row);
    const cli::Request request = cli::ParseArguments(Arguments(kAnswered[row].arguments));
    QCOMPARE(request.kind, kAnswered[row].kind);
  }
};

QTEST_GUILESS_MAIN(ParseTest)
#include "parse_test.moc"
