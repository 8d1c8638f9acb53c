// The command line reads a parameter file as the window's "导入" does: on
// files whose numbers have more digits than the window's fields show, the
// report's JSON holds the very record the window holds after "导入" (and
// after "计算"), and the numbers its fields show.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cstdint>
#include <utility>

#include "engine/inputs.h"
#include "engine/numeric.h"
#include "tests/ui/window_fixture.h"

namespace {

using uitest::WindowFixture;

std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

QJsonObject ReportOf(const QString& path) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(UC3909_PROGRAM), {"--report", path, "--format", "json"});
  if (!program.waitForFinished(30000) || program.exitCode() != 0) return {};
  return QJsonDocument::fromJson(program.readAllStandardOutput()).object();
}

// The stored single that the JSON prints in its shortest form.
float Single(const QJsonObject& json, const char* section, std::string_view name) {
  return static_cast<float>(json[QString::fromLatin1(
      section)][QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))]
                                .toDouble(-1e30));
}

}  // namespace

class ImportWindowTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void sameDesignAsTheWindow_data();
  void sameDesignAsTheWindow();
};

void ImportWindowTest::sameDesignAsTheWindow_data() {
  QTest::addColumn<QByteArray>("file");
  // clang-format off
  QTest::newRow("85.6 shows as 86")       << QByteArray("85.6\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n");
  QTest::newRow("every percentage")       << QByteArray("85.4\r\n124.5\r\n117.49\r\n0.45\r\n2.5\r\n19.5\r\n24\r\n12\r\n10\r\n11.5\r\n0.05\r\n20\r\n");
  QTest::newRow("one decimal of Itc")     << QByteArray("86\r\n125\r\n116.6\r\n0.47\r\n1.5\r\n20.5\r\n48\r\n24\r\n10\r\n11.5\r\n0.05\r\n20\r\n");
  QTest::newRow("resistors past 7 digits")<< QByteArray("85\r\n125.2\r\n117\r\n0.41\r\n2\r\n20\r\n12\r\n12\r\n10.0000009\r\n11.123456789\r\n0.123456789\r\n9.87654321\r\n");
  // clang-format on
}

void ImportWindowTest::sameDesignAsTheWindow() {
  QFETCH(QByteArray, file);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("design.txt"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(file);
  f.close();

  const QJsonObject json = ReportOf(path);
  QVERIFY2(!json.isEmpty(), "the report did not run");
  ThroughDialog("ImportInit", "ImportDialog", path);

  const engine::DesignState& s = window_->state();
  for (const engine::InputField& input : engine::kInputFields) {
    const float printed = Single(json, "inputs", input.name);
    const float held =
        input.recordSingle ? s.*input.recordSingle : static_cast<float>(s.*input.recordWhole);
    QVERIFY2(Bits(printed) == Bits(held), qPrintable(QStringLiteral("%1: report %2, window %3")
                                                         .arg(input.control.data())
                                                         .arg(double(printed), 0, 'g', 9)
                                                         .arg(double(held), 0, 'g', 9)));
    // What the field or list shows reads back as that number.
    const QString shown = Text(input.control.data());
    QVERIFY2(Bits(static_cast<float>(engine::ReadLenient(shown.toStdString()))) == Bits(printed),
             qPrintable(QStringLiteral("%1 shows %2").arg(input.control.data(), shown)));
  }

  Click("Calculate");
  using S = engine::DesignState;
  // clang-format off
  const std::pair<const char*, float S::*> calculated[] = {
    {"pRS1", &S::pRS1}, {"pRS2", &S::pRS2}, {"pRS3", &S::pRS3},     {"pRS4", &S::pRS4},
    {"pRG1", &S::pRG1}, {"pRG2", &S::pRG2}, {"pROVC2", &S::pROVC2}, {"pRH", &S::pRH},
  };
  // clang-format on
  for (const auto& [name, field] : calculated) {
    QVERIFY2(Bits(Single(json, "calculated", name)) == Bits(window_->state().*field), name);
  }
}

QTEST_MAIN(ImportWindowTest)
#include "import_window_test.moc"
