// The workflow stages: 计算, 反推, 调整, their refusals, the menu commands.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/ui/window_fixture.h"

using namespace uitest;

namespace {

// Outside Windows "*.*" would hide names without a dot.
#ifdef Q_OS_WIN
const QString kAllFiles = QStringLiteral("所有文件(*.*)");
#else
const QString kAllFiles = QStringLiteral("所有文件(*)");
#endif

}  // namespace

class StagesTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void wholeDesignRoad();
  void refusals_data();
  void refusals();
  void sameVfAndVocRefusalChangesNothing();
  void usageBox();
  // Last: ending the event loop leaves Qt refusing further nested loops.
  void closingEndsTheEventLoop();
};

void StagesTest::wholeDesignRoad() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "type:ROVC1Val:10"});
  Click("Calculate");
  const QStringList computed{"RS2Val=4.7", "RS1Val=50.5", "RS3Val=10.8", "RS4Val=132.3",
                             "RHVal=55.2", "RG1Val=2.4",  "RG2Val=5.4",  "ROVC2Val=225.0"};
  ExpectTexts(computed);
  CheckStage(true);
  QVERIFY(!Find<QPushButton>("SaveFinal")->isEnabled());

  // Picks: one typed with a unit behind it, one typed over and then picked.
  Run({"type:RS1FinalVal:51k", "pick:RS2FinalVal:4.7", "type:RS3FinalVal:abc",
       "pick:RS3FinalVal:11", "pick:RS4FinalVal:120", "pick:RG1FinalVal:2", "pick:RG2FinalVal:5.1",
       "pick:ROVC2FinaVal:220"});
  QCOMPARE(Text("RS3FinalVal"), QStringLiteral("11"));
  Click("Reverse");
  const QStringList achieved{"RHFinalVal=55.7",   "RPFinalVal=10.1",  "VchFinalVal=10.2",
                             "VocFinalVal=15.0",  "VfFinalVal=13.9",  "ItcFinalVal=40.0",
                             "IbulkFinalVal=2.1", "IoctFinalVal=0.2", "VchFinalPer=85",
                             "VfFinalPer=116",    "VocFinalPer=125",  "IoctFinalPer=2",
                             "ItcFinalPer=0.3",   "IbulkFinalPer=18"};
  ExpectTexts(achieved);
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
  CheckStage(true);  // Reverse changes nothing else of the stage

  // Save: the requested inputs, twelve lines with CR LF.
  const QString path = dir.filePath("design.txt");
  QString title, folder;
  QStringList filters;
  ThroughDialog("SaveFinal", "SaveDialog", path, &title, &filters, &folder);
  QCOMPARE(title, QStringLiteral("保存充电参数百分比值"));
  QCOMPARE(filters, (QStringList{"文本文件(*.txt)", "Word文档(*.dot)", kAllFiles}));
  QCOMPARE(folder, StartFolder());
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.endsWith("\r\n"));
  const QList<QByteArray> lines = bytes.chopped(2).split('\n');
  QCOMPARE(lines.size(), 12);
  const double want[12] = {85, 125, 117, 0.4, 2, 20, 12, 12, 10, 11.5, 0.1, 10};
  for (int i = 0; i < 12; ++i) {
    if (i < 11) QVERIFY(lines[i].endsWith('\r'));
    QCOMPARE(static_cast<float>(lines[i].trimmed().toDouble()), static_cast<float>(want[i]));
  }

  // Adjust: back to the start-up states, with every text kept.
  Click("Adjust");
  CheckStage(false);
  QCOMPARE(Text("RS1FinalVal"), QStringLiteral("51k"));
  QCOMPARE(Text("RHFinalVal"), QStringLiteral("55.7"));
  QCOMPARE(Text("RS4Val"), QStringLiteral("132.3"));

  // Change the inputs, then import the saved set over them.
  Run({"pick:VBatParaCom:24", "pick:AHBatParaCom:48", "type:RPVal:20", "type:VchInitPer:90"});
  ThroughDialog("ImportInit", "ImportDialog", path, &title, &filters, &folder);
  QCOMPARE(title, QStringLiteral("导入充电参数百分比值"));
  QCOMPARE(filters, (QStringList{"文本文件(*.txt)", "Word文档(*.dot)", kAllFiles}));
  QCOMPARE(folder, dir.path());  // where the save went
  const QStringList imported{"VchInitVal=10.2",  "VchInitPer=85",     "VfInitVal=14.0",
                             "VfInitPer=117",    "VocInitVal=15.0",   "VocInitPer=125",
                             "IoctInitVal=0.24", "IoctInitPer=2",     "ItcInitVal=48",
                             "ItcInitPer=0.4",   "IbulkInitVal=2.40", "IbulkInitPer=20",
                             "VBatParaCom=12",   "AHBatParaCom=12",   "RSETVal=11.5",
                             "ROVC1Val=10",      "RSVal=0.1",         "RPVal=10"};
  ExpectTexts(imported);
  CheckStage(false);
  QCOMPARE(Text("RS1FinalVal"), QStringLiteral("51k"));  // import leaves the picks alone

  // Calculate again: the earlier picks are still there, Reverse runs at once.
  Click("Calculate");
  CheckStage(true);
  QCOMPARE(Text("RS4Val"), QStringLiteral("132.3"));
  Click("Reverse");
  QCOMPARE(Text("VfFinalPer"), QStringLiteral("116"));
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
  Click("Reverse");  // twice in a row: still enabled
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
}

void StagesTest::refusals_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<bool>("calculateFirst");  // then the refused command is Reverse
  QTest::addColumn<QString>("refusal");
  QTest::addColumn<QString>("observe");  // control=text while the box is open

  const QStringList battery{"pick:VBatParaCom:12", "pick:AHBatParaCom:12"};
  const QStringList inputs = battery + QStringList{"pick:RPVal:10", "pick:RSETVal:11.5",
                                                   "pick:RSVal:0.1", "pick:ROVC1Val:10"};
  const QStringList picks{"pick:RS1FinalVal:51",  "pick:RS2FinalVal:4.7", "pick:RS3FinalVal:11",
                          "pick:RS4FinalVal:120", "pick:RG1FinalVal:2",   "pick:RG2FinalVal:5.1",
                          "pick:ROVC2FinaVal:220"};

  QTest::newRow("no battery: set-points are zero")
      << QStringList{"pick:RPVal:10"} << false << "注意：你输入的充电参数为0"
      << "RS2Val= ";
  QTest::newRow("a zero percentage")
      << (inputs + QStringList{"type:IoctInitPer:0"}) << false << "注意：你输入的充电参数为0"
      << "RS2Val= ";
  QTest::newRow("RS3//RS4 without a leading number")
      << (battery + QStringList{"type:RPVal:abc"}) << false << "注意：你输入的电阻参数RS3//RS4为0"
      << "RS2Val= ";
  QTest::newRow("RSET zero: the divider is already shown")
      << (battery + QStringList{"pick:RPVal:10"}) << false << "注意：你输入的电阻参数RSET为0"
      << "RS2Val=4.7";
  QTest::newRow("RS zero") << (battery + QStringList{"pick:RPVal:10", "pick:RSETVal:11.5"}) << false
                           << "注意：你输入的电阻参数RS为0"
                           << "RHVal=55.2";
  QTest::newRow("ROVC1 zero") << (battery + QStringList{"pick:RPVal:10", "pick:RSETVal:11.5",
                                                        "pick:RSVal:0.1"})
                              << false << "注意：你输入的电阻参数ROVC1为0"
                              << "RG1Val= ";
  QTest::newRow("an RS pick left empty")
      << (inputs + QStringList{"*"} + picks + QStringList{"type:RS2FinalVal:"}) << true
      << "注意：你调整的RSn电阻值为0"
      << "RHFinalVal= ";
  QTest::newRow("an RG pick without a number")
      << (inputs + QStringList{"*"} + picks + QStringList{"type:RG1FinalVal:x"}) << true
      << "注意：你调整的RGn电阻值为0"
      << "RHFinalVal= ";
  QTest::newRow("ROVC2 pick left empty")
      << (inputs + QStringList{"*"} + picks + QStringList{"type:ROVC2FinaVal:"}) << true
      << "注意：你调整的电阻值ROVC2为0"
      << "RHFinalVal= ";
  QTest::newRow("a refused Reverse after a good one keeps results and 保存")
      << (inputs + QStringList{"*"} + picks + QStringList{"!", "type:RG2FinalVal:"}) << true
      << "注意：你调整的RGn电阻值为0"
      << "RHFinalVal=55.7";
}

// Steps before "*" run in InitStage, "*" presses 计算, "!" presses 反推.
void StagesTest::refusals() {
  QFETCH(QStringList, steps);
  QFETCH(bool, calculateFirst);
  QFETCH(QString, refusal);
  QFETCH(QString, observe);
  for (const QString& s : steps) {
    if (s == "*") {
      Click("Calculate");
    } else if (s == "!") {
      Click("Reverse");
    } else {
      Run({s});
    }
  }
  const bool saveBefore = Find<QPushButton>("SaveFinal")->isEnabled();
  const QByteArray observed = observe.section('=', 0, 0).toUtf8();
  const SeenBox box =
      ExpectBox([&] { Click(calculateFirst ? "Reverse" : "Calculate"); }, observed.constData());
  QVERIFY(box.seen);
  QCOMPARE(box.title, QStringLiteral("错误提示"));
  QCOMPARE(box.text, refusal);
  QCOMPARE(box.icon, QMessageBox::Warning);
  QCOMPARE(box.buttons, 1);
  QCOMPARE(box.observed, observe.section('=', 1));
  CheckStage(calculateFirst);
  QCOMPARE(Find<QPushButton>("SaveFinal")->isEnabled(), saveBefore);
}

// Voc and Vf both 120 % make RS3 equal RS3//RS4, where RS4 has no value: 计算
// refuses before it stores or shows anything, so the previous run's results
// stay whole instead of mixing with this run's (RS1, RS2, RS3 new beside
// the old RS4 and RS1+RS2).
void StagesTest::sameVfAndVocRefusalChangesNothing() {
  Run(kGoodInputs);
  Click("Calculate");
  Click("Adjust");
  Run({"pick:VBatParaCom:76", "type:VocInitPer:120", "type:VfInitPer:120"});
  const auto texts = [this] {
    QMap<QString, QString> shown;
    for (QWidget* w : window_->centralWidget()->findChildren<QWidget*>()) {
      if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
        if (!w->objectName().isEmpty())
          shown.insert(w->objectName(), Text(qPrintable(w->objectName())));
      }
    }
    return shown;
  };
  const QMap<QString, QString> before = texts();
  QCOMPARE(before.value("RS4Val"), QStringLiteral("132.3"));  // the previous run's
  QCOMPARE(before.value("VfInitVal"), QStringLiteral("91.2"));
  const engine::DesignState record = window_->state();
  const SeenBox box = ExpectBox([this] { Click("Calculate"); }, "RS2Val");
  QVERIFY(box.seen);
  QCOMPARE(box.title, QStringLiteral("错误提示"));
  QCOMPARE(box.text, QStringLiteral("注意：RS3等于RS3//RS4，无法计算RS4（Vf不能等于Voc）"));
  QCOMPARE(box.icon, QMessageBox::Warning);
  QCOMPARE(box.observed, QStringLiteral("4.7"));  // unchanged while the box is open
  const QMap<QString, QString> after = texts();
  QVERIFY(after.size() > 100);
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    QVERIFY2(after.value(it.key()) == it.value(),
             qPrintable(it.key() + ": " + it.value() + " -> " + after.value(it.key())));
  }
  QVERIFY(window_->state() == record);
  CheckStage(false);
}

void StagesTest::usageBox() {
  Run({"pick:VBatParaCom:12"});
  QMenuBar* bar = window_->menuBar();
  QAction* help = Find<QAction>("Help");
  const SeenBox box = ExpectBox(
      [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help).center()); });
  QVERIFY(box.seen);
  QCOMPARE(box.title, QStringLiteral("使用说明"));
  QCOMPARE(box.icon, QMessageBox::NoIcon);
  QCOMPARE(box.buttons, 1);
  QCOMPARE(box.text.split('\n'),
           (QStringList{"1.填入电池参数，充电参数", "2.输入RS3//RS4值", "3.输入RSET值",
                        "5.输入RS值", "6.输入ROVC1值", "7.按计算按钮"}));
  QCOMPARE(Text("VchInitPer"), QStringLiteral("85"));
  CheckStage(false);
}

// Once the event loop has been told to end, Qt runs no further nested loop in
// this process, so one way of ending is checked here (closing by the
// platform's means, the one a tool window would otherwise ignore); the
// end-to-end test checks both ways on the real program.
void StagesTest::closingEndsTheEventLoop() {
  QEventLoop loop;
  QTimer::singleShot(0, this, [&] { window_->close(); });
  QTimer::singleShot(5000, &loop, [&] { loop.exit(99); });
  QCOMPARE(loop.exec(), 0);
}

QTEST_MAIN(StagesTest)
#include "stages_test.moc"
