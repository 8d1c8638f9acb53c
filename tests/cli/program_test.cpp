// The real program started the way a user starts it from a shell: exit
// status, standard output and standard error for the answers, the usage
// errors and a start without a display. Nothing here opens a window.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

enum class Display {
  Test,       // as the test runs: the offscreen platform
  None,       // no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM
  Unreached,  // DISPLAY names an X server that does not exist
};

struct ProgramRow {
  const char* name;
  const char* arguments;
  Display display;
  int status;
  const char* out;  // the whole of standard output matches this
  const char* err;  // the whole of standard error matches this
};

constexpr char kHelp[] =
    "用法：\n.*--report FILE\\|-.*--series table\\|e12\\|e24\\|e48\\|e96\\|e192.*--free-rp"
    ".*--chemistry agm\\|gel\\|flooded.*--tolerance PERCENT.*--format text\\|json"
    ".*--fail-on warning\\|error.*\n";
constexpr char kVersion[] = "uc3909-design " UC3909_EXPECTED_VERSION "\n";
constexpr char kNothing[] = "";
// One line, naming what is wrong.
#define ONE_LINE(text) "uc3909-design: [^\n]*" text "[^\n]*\n"

// clang-format off
constexpr ProgramRow kRows[] = {
    {"help",                     "--help",                         Display::Test,      0, kHelp,    kNothing},
    {"help needs no display",    "--help",                         Display::None,      0, kHelp,    kNothing},
    {"version",                  "--version",                      Display::Test,      0, kVersion, kNothing},
    {"version needs no display", "--version",                      Display::None,      0, kVersion, kNothing},
    {"unknown option",           "--bogus",                        Display::Test,      1, kNothing, ONE_LINE("--bogus")},
    {"bad series",               "--report d.txt --series e6",     Display::Test,      1, kNothing, ONE_LINE("e6")},
    {"help with more",           "--help --report d.txt",          Display::None,      1, kNothing, ONE_LINE("--report")},
    {"version with more",        "--version x",                    Display::None,      1, kNothing, ONE_LINE("x")},
    {"bad tolerance",            "--report d.txt --tolerance abc", Display::None,      1, kNothing, ONE_LINE("abc")},
    {"option without report",    "--format json",                  Display::Test,      1, kNothing, ONE_LINE("--format")},
    {"stray argument",           "d.txt",                          Display::Test,      1, kNothing, ONE_LINE("d.txt")},
    {"no display",               "",                               Display::None,      1, kNothing, ONE_LINE("DISPLAY")},
    {"display not reached",      "",                               Display::Unreached, 1, kNothing, ONE_LINE("DISPLAY=:987")},
};
// clang-format on

#undef ONE_LINE

QProcessEnvironment Environment(Display display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (display == Display::Test) return env;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
    env.remove(QString::fromLatin1(name));
  }
  if (display == Display::Unreached) env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
  return env;
}

bool WholeMatch(const char* pattern, const QString& text) {
  const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)),
                              QRegularExpression::DotMatchesEverythingOption);
  return re.match(text).hasMatch();
}

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void run_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) QTest::newRow(kRows[i].name) << i;
  }
  void run() {
    QFETCH(int, row);
    const ProgramRow& r = kRows[row];
#ifdef Q_OS_WIN
    if (r.display != Display::Test && *r.arguments == '\0')
      QSKIP("Windows always has a display: without arguments the window opens");
#elif !defined(UC3909_HAVE_XCB)
    if (r.display == Display::Unreached)
      QSKIP("built without libxcb: a set DISPLAY is Qt's to judge");
#endif
    QProcess program;
    program.setProcessEnvironment(Environment(r.display));
    program.start(QStringLiteral(UC3909_PROGRAM),
                  QString::fromUtf8(r.arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    QVERIFY2(program.waitForFinished(10000), "the program did not end within 10 s");
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(WholeMatch(r.out, out), qPrintable(QStringLiteral("stdout: ") + out));
    QVERIFY2(WholeMatch(r.err, err), qPrintable(QStringLiteral("stderr: ") + err));
    QCOMPARE(program.exitCode(), r.status);
  }

  // Standard output that cannot take the text (a full disk): said on
  // standard error, exit 1, whatever was being printed.
  void fullStandardOutput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("version") << QStringList{"--version"};
    QTest::newRow("report") << QStringList{"--report", "-"};
    QTest::newRow("json report") << QStringList{"--report", "-", "--format", "json"};
  }
  void fullStandardOutput() {
    QFETCH(QStringList, arguments);
    if (!QFile::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full here");
    QProcess program;
    program.setProcessEnvironment(Environment(Display::None));
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(UC3909_PROGRAM), arguments);
    QVERIFY(program.waitForStarted(10000));
    program.write("85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n30\r\n");
    program.closeWriteChannel();
    QVERIFY2(program.waitForFinished(10000), "the program did not end within 10 s");
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(WholeMatch("uc3909-design: [^\n]*标准输出[^\n]*\n", err), qPrintable(err));
    QCOMPARE(program.exitCode(), 1);
  }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
