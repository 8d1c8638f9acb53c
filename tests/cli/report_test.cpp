// The report printed by the real program for a parameter file: its exit
// status for every way it can end, the JSON numbers against the engine and
// the advisor called directly on the same file, and the text form read back
// for its numbers. No display is set for any of it.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

#include "advisor/advisor.h"
#include "engine/engine.h"
#include "paramfile/param_file.h"

namespace {

constexpr char kTypical[] =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n";
constexpr char kFortyEight[] =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n48\r\n24\r\n10\r\n11.5\r\n0.05\r\n20\r\n";

struct Run {
  int status = -1;
  QByteArray out;
  QString err;
};

Run Report(const QStringList& arguments, const QByteArray& input = {}) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    env.remove(QString::fromLatin1(name));
  }
  program.setProcessEnvironment(env);
  Run run;
  // A program that never started has not run: under Wine on a loaded
  // machine a start may fail now and then, and is tried once more. What
  // went wrong otherwise goes into the failure's message.
  for (int attempt = 0; attempt < 2; ++attempt) {
    program.start(QStringLiteral(UC3909_PROGRAM), arguments);
    if (program.waitForStarted(30000)) break;
  }
  program.write(input);
  program.closeWriteChannel();
  if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit) {
    run.err = QStringLiteral("the program did not end normally: %1 (%2)")
                  .arg(program.errorString())
                  .arg(static_cast<int>(program.error()));
    return run;
  }
  run.status = program.exitCode();
  run.out = program.readAllStandardOutput();
  run.err = QString::fromUtf8(program.readAllStandardError());
  return run;
}

// What the report must hold, worked out here with the libraries themselves:
// the file imported and shown as a fresh window shows it, calculated, the
// advisor's best values put into the final lists, back-calculated.
struct Direct {
  engine::DesignState state;
  advisor::WorstCase worst;
  std::vector<advisor::Finding> checks;
};

Direct Expected(const QString& path, advisor::Series series, double spread, double tolerance,
                advisor::Chemistry chemistry = advisor::Chemistry::Agm) {
  Direct d;
  const paramfile::ImportFileResult imported = paramfile::ImportFile(path, d.state);
  if (!imported.ok()) qFatal("the test file does not import");
  engine::EnterAsShown(d.state, imported.updates);
  if (engine::Calculate(d.state).refusal) qFatal("the test file does not calculate");
  advisor::Judgement judgement;
  judgement.chemistry = chemistry;
  judgement.tolerances.resistor = tolerance;
  const auto divider = advisor::BestDividers(d.state, series, 1, spread, {}, chemistry).at(0);
  const auto gain = advisor::BestGains(d.state, series, 1).at(0);
  const auto overcharge = advisor::BestOvercharge(d.state, series, 1).at(0);
  using engine::Input;
  for (const auto& [input, value] : {std::pair{Input::FRS1, divider.rs1},
                                     {Input::FRS2, divider.rs2},
                                     {Input::FRS3, divider.rs3},
                                     {Input::FRS4, divider.rs4},
                                     {Input::FRG1, gain.rg1},
                                     {Input::FRG2, gain.rg2},
                                     {Input::FROVC2, overcharge.rovc2}}) {
    engine::SetInput(d.state, input, value);
  }
  if (engine::Reverse(d.state).refusal) qFatal("the chosen values do not back-calculate");
  d.worst = advisor::Worst(d.state, judgement.tolerances);
  d.checks = advisor::Check(d.state, judgement, series);
  return d;
}

}  // namespace

class ReportTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }
  void exitStatus_data();
  void exitStatus();
  void jsonAgreesWithTheLibraries_data();
  void jsonAgreesWithTheLibraries();
  void textReadsBackToTheNumbers();

 private:
  QString File(const char* name, const QByteArray& bytes) {
    const QString path = dir_.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", name);
    f.write(bytes);
    return path;
  }
  QTemporaryDir dir_;
};

void ReportTest::exitStatus_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QStringList>("more");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("err");  // what standard error must contain
  const QByteArray good(kTypical);
  // A single 2 V cell: every voltage below the 2.3 V reference, an Error.
  const QByteArray single = QByteArray(good).replace("\r\n12\r\n12\r\n", "\r\n2\r\n12\r\n");
  const QStringList in{"--report", "-"};
  // Standard input up to the parameter file's cap of 64 KiB, blanks after the
  // last number filling it: at the cap, and one byte over.
  const auto filled = [&good](qsizetype size) {
    QByteArray bytes = good.chopped(2);
    bytes += QByteArray(size - bytes.size() - 2, ' ') + "\r\n";
    return bytes;
  };
  // clang-format off
  QTest::newRow("a good file")          << good << QStringList{}                                                  << 0 << QString();
  QTest::newRow("E96, RP free, json")   << good << QStringList{"--series", "e96", "--free-rp", "--format", "json"} << 0 << QString();
  QTest::newRow("E12, gel")             << good << QStringList{"--series", "e12", "--chemistry", "gel"}           << 0 << QString();
  QTest::newRow("E192, flooded")        << good << QStringList{"--series", "e192", "--chemistry", "flooded"}      << 0 << QString();
  QTest::newRow("standard input")       << good << in                                                             << 0 << QString();
  QTest::newRow("empty standard input") << QByteArray() << in                                                     << 2 << "标准输入";
  QTest::newRow("stdin at the cap")     << filled(64 * 1024)     << in                                            << 0 << QString();
  QTest::newRow("stdin past the cap")   << filled(64 * 1024 + 1) << in                                            << 2 << "文件过大";
  QTest::newRow("warnings fail")        << good << QStringList{"--fail-on", "warning"}                            << 4 << "--fail-on";
  QTest::newRow("no error to fail on")  << good << QStringList{"--fail-on", "error", "--series", "e96", "--free-rp", "--tolerance", "0.1"} << 0 << QString();
  QTest::newRow("an error fails")       << single << QStringList{"--fail-on", "error"}                           << 4 << "[错误]";
  QTest::newRow("an error, no fail-on") << single << QStringList{}                                                << 0 << QString();
  QTest::newRow("a line not a number")  << QByteArray(good).replace("117", "abc") << QStringList{}                 << 2 << "第3行：不是数值";
  QTest::newRow("thirteen lines")       << good + "\r\n" << QStringList{}                                          << 2 << "应为12行，实有13行";
  QTest::newRow("capacity out of range")<< QByteArray(good).replace("\r\n12\r\n10", "\r\n40000\r\n10") << QStringList{} << 2 << "第8行：超出范围";
  QTest::newRow("no such file")         << QByteArray() << QStringList{"--report", "/nonexistent/d.txt"}          << 2 << "文件不存在";
  QTest::newRow("RSET zero")            << QByteArray(good).replace("11.5", "0") << QStringList{}                  << 3 << "注意：你输入的电阻参数RSET为0";
  QTest::newRow("set-points zero")      << QByteArray(good).replace("\r\n12\r\n12\r\n", "\r\n0\r\n12\r\n") << QStringList{} << 3 << "注意：你输入的充电参数为0";
  QTest::newRow("RS3//RS4 out of reach")<< QByteArray(good).replace("\r\n0.1\r\n10\r\n", "\r\n0.1\r\n0.001\r\n") << QStringList{} << 3 << "--free-rp";
  QTest::newRow("a bad tolerance")      << good << QStringList{"--tolerance", "x"}                                 << 1 << "x";
  // clang-format on
}

void ReportTest::exitStatus() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, more);
  QFETCH(int, status);
  QFETCH(QString, err);
  QStringList arguments;
  const bool standardInput = more.contains("-");
  if (!more.contains("--report")) arguments << "--report" << File("d.txt", bytes);
  const Run run = Report(arguments + more, standardInput ? bytes : QByteArray());
  QVERIFY2(run.status == status,
           qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
  if (status == 0 || status == 4) {
    QVERIFY(!run.out.isEmpty());  // --fail-on prints the report first
  } else {
    QVERIFY(run.out.isEmpty());
  }
  if (status == 0) {
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
  } else {
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QCOMPARE(run.err.count('\n'), 1);  // one line
  }
}

void ReportTest::jsonAgreesWithTheLibraries_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<int>("series");
  QTest::addColumn<double>("spread");
  QTest::addColumn<double>("tolerance");
  const double free = std::numeric_limits<double>::infinity();
  // clang-format off
  QTest::newRow("12 V, the table")          << QByteArray(kTypical)    << QStringList{}                                              << int(advisor::Series::Table) << 0.25 << 0.01;
  QTest::newRow("48 V, E96, RP free, 0.1%") << QByteArray(kFortyEight) << QStringList{"--series", "e96", "--free-rp", "--tolerance", "0.1"} << int(advisor::Series::E96) << free << 0.001;
  QTest::newRow("48 V, E24, 5%")            << QByteArray(kFortyEight) << QStringList{"--series", "E24", "--tolerance", "5"}      << int(advisor::Series::E24)   << 0.25 << 0.05;
  // clang-format on
}

void ReportTest::jsonAgreesWithTheLibraries() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, options);
  QFETCH(int, series);
  QFETCH(double, spread);
  QFETCH(double, tolerance);
  const QString path = File("d.txt", bytes);
  const Run run = Report(QStringList{"--report", path, "--format", "json"} + options);
  QVERIFY2(run.status == 0, qPrintable(run.err));
  QJsonParseError error;
  const QJsonObject json = QJsonDocument::fromJson(run.out, &error).object();
  QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
  const Direct d = Expected(path, static_cast<advisor::Series>(series), spread, tolerance);
  const engine::DesignState& s = d.state;

  // The stored singles, exactly.
  auto single = [&json](const char* section, const char* name) {
    return static_cast<float>(json[section][name].toDouble(std::nan("")));
  };
  struct Field {
    const char* section;
    const char* name;
    float value;
  };
  // clang-format off
  const Field fields[] = {
    {"inputs", "perVch", s.perVch}, {"inputs", "pVRALV", float(s.pVRALV)}, {"inputs", "pVRALAH", float(s.pVRALAH)}, {"inputs", "pRP", s.pRP}, {"inputs", "pRS", s.pRS},
    {"calculated", "pRS1", s.pRS1}, {"calculated", "pRS4", s.pRS4}, {"calculated", "pRG2", s.pRG2}, {"calculated", "pROVC2", s.pROVC2}, {"calculated", "pRH", s.pRH},
    {"chosen", "RS1", s.pFRS1}, {"chosen", "RS2", s.pFRS2}, {"chosen", "RS3", s.pFRS3}, {"chosen", "RS4", s.pFRS4}, {"chosen", "RG1", s.pFRG1}, {"chosen", "RG2", s.pFRG2}, {"chosen", "ROVC2", s.pFROVC2},
    {"achieved", "pFVch", s.pFVch}, {"achieved", "pFVoc", s.pFVoc}, {"achieved", "pFVf", s.pFVf}, {"achieved", "pFItc", s.pFItc}, {"achieved", "pFIoct", s.pFIoct}, {"achieved", "pFIbulk", s.pFIbulk},
    {"achieved", "perFVch", s.perFVch}, {"achieved", "perFVoc", s.perFVoc}, {"achieved", "perFVf", s.perFVf}, {"achieved", "perFItc", s.perFItc}, {"achieved", "perFIoct", s.perFIoct}, {"achieved", "perFIbulk", s.perFIbulk},
  };
  // clang-format on
  for (const Field& f : fields) {
    QVERIFY2(single(f.section, f.name) == f.value,
             qPrintable(QStringLiteral("%1.%2").arg(f.section, f.name)));
  }
  // The bands, worked out from the singles, as the singles they round to,
  // to the last bit.
  const std::pair<const char*, advisor::Band> bands[] = {
      {"Vch", d.worst.vch}, {"Voc", d.worst.voc},   {"Vf", d.worst.vf},
      {"Itc", d.worst.itc}, {"Ioct", d.worst.ioct}, {"Ibulk", d.worst.ibulk}};
  const auto asSingle = [](double value) { return static_cast<float>(value); };
  for (const auto& [name, band] : bands) {
    const QJsonObject b = json["worst_case"][name].toObject();
    // exact, not QCOMPARE's fuzzy match
    QVERIFY2(asSingle(b["low"].toDouble()) == asSingle(band.low), name);
    QVERIFY2(asSingle(b["nominal"].toDouble()) == asSingle(band.nominal), name);
    QVERIFY2(asSingle(b["high"].toDouble()) == asSingle(band.high), name);
  }
  const QJsonArray checks = json["checks"].toArray();
  QCOMPARE(checks.size(), qsizetype(d.checks.size()));
  const char* const levels[] = {"ok", "hint", "warning", "error"};
  for (qsizetype i = 0; i < checks.size(); ++i) {
    const advisor::Finding& f = d.checks[static_cast<std::size_t>(i)];
    QCOMPARE(checks[i]["id"].toString(), QString::fromStdString(f.id));
    QCOMPARE(checks[i]["level"].toString(), QString::fromLatin1(levels[int(f.level)]));
    QCOMPARE(checks[i]["text"].toString(), QString::fromStdString(f.text));
  }
}

// The text form is for people; its numbers, read back, are the design's to
// the digits it prints.
void ReportTest::textReadsBackToTheNumbers() {
  const QString path = File("d.txt", kTypical);
  const Run run = Report({"--report", path});
  QVERIFY2(run.status == 0, qPrintable(run.err));
  const QString text = QString::fromUtf8(run.out);
  const Direct d = Expected(path, advisor::Series::Table, 0.25, 0.01);
  const engine::DesignState& s = d.state;
  // The numbers of a table's row: the row's name, then its cells.
  auto row = [&text](const char* section, const QString& start) {
    const qsizetype from = text.indexOf(QString::fromUtf8(section));
    const qsizetype to = text.indexOf(QStringLiteral("\n\n"), from);
    const QString part = text.mid(from, to < 0 ? -1 : to - from);
    const QRegularExpression re(
        QStringLiteral("^  %1\\s+(.*)$").arg(QRegularExpression::escape(start)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(part);
    QList<double> numbers;
    if (!m.hasMatch()) return numbers;
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(\\.\\d+)?(e[-+]\\d+)?"));
    for (auto it = number.globalMatch(m.captured(1)); it.hasNext();) {
      numbers << it.next().captured().toDouble();
    }
    return numbers;
  };
  // Printed to four significant digits (half a unit of the last).
  auto near = [](double printed, double value, double digits) {
    return std::abs(printed - value) <=
           0.5 * std::pow(10.0, std::floor(std::log10(std::abs(value))) - digits + 1);
  };
  struct Printed {
    const char* section;
    const char* row;
    int column;
    double value;
    double digits;
  };
  // clang-format off
  const Printed rows[] = {
    {"、物料清单", "RS1",   1, s.pFRS1,   7}, {"、物料清单", "RS2", 1, s.pFRS2, 7}, {"、物料清单", "RS3", 1, s.pFRS3, 7},
    {"、物料清单", "RS4",   1, s.pFRS4,   7}, {"、物料清单", "RG1", 1, s.pFRG1, 7}, {"、物料清单", "RG2", 1, s.pFRG2, 7},
    {"、物料清单", "ROVC2", 1, s.pFROVC2, 7}, {"、物料清单", "RS1", 0, s.pRS1,  4},
    {"、设定值",   "Vch",   0, s.pVch,    4}, {"、设定值",   "Vch", 1, s.pFVch, 4}, {"、设定值",   "Voc", 1, s.pFVoc, 4},
    {"、设定值",   "Vf",    1, s.pFVf,    4}, {"、设定值",   "Itc", 1, s.pFItc, 4}, {"、设定值",   "Ioct", 1, s.pFIoct, 4},
    {"、设定值",   "Ibulk", 1, s.pFIbulk, 4}, {"、设定值",   "Vf",  7, d.worst.vf.low, 4}, {"、设定值", "Vf", 8, d.worst.vf.high, 4},
  };
  // clang-format on
  for (const Printed& p : rows) {
    const QList<double> numbers = row(p.section, QString::fromUtf8(p.row));
    const int column = p.column;
    QVERIFY2(numbers.size() > column, p.row);
    QVERIFY2(near(numbers[column], p.value, p.digits),
             qPrintable(QStringLiteral("%1: printed %2, is %3")
                            .arg(QString::fromUtf8(p.row))
                            .arg(numbers[column], 0, 'g', 10)
                            .arg(p.value, 0, 'g', 10)));
  }
}

QTEST_GUILESS_MAIN(ReportTest)
#include "report_test.moc"
