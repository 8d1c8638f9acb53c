// The entry controls: what a typed, pasted or picked text stores and shows.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "tests/ui/window_fixture.h"

using namespace uitest;

class EntryTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void qtReportsOnlyRealChanges();
  void entryExamples_data();
  void entryExamples();
  void rejectedEntryIsMarkedUntilValid();
  void rejectedEntryBlocksItsCommand();
  void aPickRunsOnlyThePickHandling_data();
  void aPickRunsOnlyThePickHandling();
  void listsTakeTextAsTyped_data();
  void listsTakeTextAsTyped();
};

// The entry handling relies on Qt reporting a text change only when the text
// really differs, for typed and for code-set text alike.
void EntryTest::qtReportsOnlyRealChanges() {
  QLineEdit edit;
  QSignalSpy editSpy(&edit, &QLineEdit::textChanged);
  edit.setText("85");
  edit.setText("85");
  QCOMPARE(editSpy.count(), 1);
  QComboBox list;
  list.setEditable(true);
  QSignalSpy listSpy(&list, &QComboBox::editTextChanged);
  list.setEditText("12");
  list.setEditText("12");
  QCOMPARE(listSpy.count(), 1);
}

void EntryTest::entryExamples_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("expected");  // control=text

  QTest::newRow("pick 48 V shows the voltages and percentages")
      << QStringList{"pick:VBatParaCom:48"}
      << QStringList{"VchInitVal=40.8", "VocInitVal=60.0", "VfInitVal=56.2", "VchInitPer=85",
                     "VocInitPer=125",  "VfInitPer=117",   "VBatParaCom=48", "ItcInitPer=输入"};
  QTest::newRow("pick 6 Ah shows the currents and percentages")
      << QStringList{"pick:AHBatParaCom:6"}
      << QStringList{"ItcInitVal=24", "IoctInitVal=0.12", "IbulkInitVal=1.20", "ItcInitPer=0.4",
                     "IoctInitPer=2", "IbulkInitPer=20",  "VchInitPer=输入"};
  QTest::newRow("typed 13.5 V rounds to 14 V, list keeps its text")
      << QStringList{"type:VBatParaCom:13.5"}
      << QStringList{"VBatParaCom=13.5", "VchInitVal=11.9", "VocInitVal=17.5", "VfInitVal=16.4"};
  QTest::newRow("typed 12.5 V rounds to 12 V")
      << QStringList{"type:VBatParaCom:12.5"} << QStringList{"VchInitVal=10.2", "VocInitVal=15.0"};
  QTest::newRow("typing 85.7 key by key leaves 857")
      << QStringList{"pick:VBatParaCom:12", "type:VchInitPer:85.7"}
      << QStringList{"VchInitPer=857", "VchInitVal=102.8"};
  QTest::newRow("pasting 85.7 leaves 86")
      << QStringList{"pick:VBatParaCom:12", "paste:VchInitPer:85.7"}
      << QStringList{"VchInitPer=86", "VchInitVal=10.3"};
  QTest::newRow("a point typed after the digits vanishes")
      << QStringList{"pick:VBatParaCom:12", "type:VocInitPer:120."}
      << QStringList{"VocInitPer=120", "VocInitVal=14.4"};
  QTest::newRow("leading zeros vanish") << QStringList{"pick:VBatParaCom:12", "type:VfInitPer:085"}
                                        << QStringList{"VfInitPer=85", "VfInitVal=10.2"};
  QTest::newRow("emptying ItcInitPer stores 0")
      << QStringList{"pick:AHBatParaCom:12", "type:ItcInitPer:"}
      << QStringList{"ItcInitPer=0.0", "ItcInitVal=0"};
  QTest::newRow("pasting 0.47 into ItcInitPer leaves 0.5")
      << QStringList{"pick:AHBatParaCom:12", "paste:ItcInitPer:0.47"}
      << QStringList{"ItcInitPer=0.5", "ItcInitVal=60"};
  QTest::newRow("typing 1 into ItcInitPer leaves 1.0")
      << QStringList{"pick:AHBatParaCom:12", "type:ItcInitPer:1"}
      << QStringList{"ItcInitPer=1.0", "ItcInitVal=120"};
  QTest::newRow("a digit behind the initial text reads as 0")
      << QStringList{"append:IoctInitPer:5"} << QStringList{"IoctInitPer=0", "IoctInitVal=0.00"};
  QTest::newRow("a pasted negative percentage keeps its minus sign")
      << QStringList{"pick:VBatParaCom:12", "paste:VchInitPer:-5"}
      << QStringList{"VchInitPer=-5", "VchInitVal=-0.6"};
  QTest::newRow("a percentage before any battery gives 0")
      << QStringList{"type:VchInitPer:90"} << QStringList{"VchInitPer=90", "VchInitVal=0.0"};
  QTest::newRow("full-width digits pasted into a percentage")
      << QStringList{"pick:VBatParaCom:12", "paste:VchInitPer:８５．５"}
      << QStringList{"VchInitPer=86", "VchInitVal=10.3"};
  QTest::newRow("full-width digits typed into the battery list")
      << QStringList{"ime:VBatParaCom:１２"}
      << QStringList{"VBatParaCom=１２", "VchInitVal=10.2", "VocInitVal=15.0"};
  QTest::newRow("a full-width minus and ideographic space")
      << QStringList{"pick:VBatParaCom:12", "paste:VchInitPer:\u3000－５"}
      << QStringList{"VchInitPer=-5", "VchInitVal=-0.6"};
  QTest::newRow("a new battery keeps the edited percentage")
      << QStringList{"pick:VBatParaCom:12", "type:VchInitPer:90", "pick:VBatParaCom:24"}
      << QStringList{"VchInitPer=90", "VchInitVal=21.6", "VocInitVal=30.0"};
}

void EntryTest::entryExamples() {
  QFETCH(QStringList, steps);
  QFETCH(QStringList, expected);
  Run(steps);
  ExpectTexts(expected);
}

void EntryTest::rejectedEntryIsMarkedUntilValid() {
  auto* bat = Find<QComboBox>("VBatParaCom");
  const QColor normal = bat->lineEdit()->palette().color(QPalette::Text);
  Type("VBatParaCom", "4000");
  QCOMPARE(Text("VchInitVal"), QStringLiteral("3400.0"));
  QTest::keyClick(bat, Qt::Key_0);  // 40000 does not fit a 16-bit battery value
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("40000"));
  QCOMPARE(Text("VchInitVal"), QStringLiteral("3400.0"));  // record unchanged
  const QColor marked = bat->lineEdit()->palette().color(QPalette::Text);
  QVERIFY(marked.red() > 2 * marked.green() && marked.red() > 2 * marked.blue());
  QVERIFY(!bat->toolTip().isEmpty());
  QVERIFY(Contrast(marked, bat->lineEdit()->palette().color(QPalette::Base)) >= 4.5);
  QTest::keyClick(bat, Qt::Key_Backspace);
  QCOMPARE(bat->lineEdit()->palette().color(QPalette::Text), normal);
  QVERIFY(bat->toolTip().isEmpty());

  // A percentage too large for single precision, and a resistor.
  Paste("VchInitPer", "1e39");
  auto* per = Find<QLineEdit>("VchInitPer");
  QVERIFY(!per->toolTip().isEmpty());
  QCOMPARE(per->text(), QStringLiteral("1e39"));
  Paste("VchInitPer", "85");
  QVERIFY(per->toolTip().isEmpty());
  Run({"pick:RPVal:10"});
  Paste("RPVal", "1e40");
  QVERIFY(!Find<QComboBox>("RPVal")->toolTip().isEmpty());
  QCOMPARE(window_->state().pRP, 10.0f);  // the record keeps the last value it took
}

// While an entry shows a text the record did not take, the command that would
// compute with the older value refuses, names it and puts the focus there;
// the mark stays through stage changes until the text is valid.
void EntryTest::rejectedEntryBlocksItsCommand() {
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10", "type:VBatParaCom:40000"});
  SeenBox box = ExpectBox([&] { Click("Calculate"); });
  QVERIFY(box.seen);
  QCOMPARE(box.title, QStringLiteral("错误提示"));
  QCOMPARE(box.text, QStringLiteral("注意：有输入值超出范围，未被采用"));
  QCOMPARE(box.informative, QStringLiteral("电池额定电压"));
  QCOMPARE(box.icon, QMessageBox::Warning);
  QTRY_COMPARE(window_->focusWidget(), Find<QWidget>("VBatParaCom"));
  QCOMPARE(Text("RS2Val"), QStringLiteral(" "));  // nothing computed
  CheckStage(false);

  // Valid again: the command runs. A rejected pick then blocks 反推.
  Type("VBatParaCom", "12");
  Click("Calculate");
  CheckStage(true);
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
  Paste("RG1FinalVal", "1e40");
  box = ExpectBox([&] { Click("Reverse"); });
  QCOMPARE(box.text, QStringLiteral("注意：有输入值超出范围，未被采用"));
  QCOMPARE(box.informative, QStringLiteral("RG1 选定值"));
  QCOMPARE(Text("RHFinalVal"), QStringLiteral(" "));
  QVERIFY(!Find<QPushButton>("SaveFinal")->isEnabled());

  // Through 调整 the disabled pick keeps its mark: red and its tooltip.
  Click("Adjust");
  auto* pick = Find<QComboBox>("RG1FinalVal");
  QVERIFY(!pick->isEnabled());
  QVERIFY(!pick->toolTip().isEmpty());
  const QColor red = pick->lineEdit()->palette().color(QPalette::Disabled, QPalette::Text);
  QVERIFY2(red.red() > 2 * red.green() && red.red() > 2 * red.blue(), qPrintable(red.name()));
  Click("Calculate");  // the inputs are fine; the pick is not 计算's
  CheckStage(true);
  Paste("RG1FinalVal", "2");
  QVERIFY(pick->toolTip().isEmpty());
  Click("Reverse");
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
}

// A pick changes the list's text and then reports the pick; only the pick's
// handling may run, once, whichever gesture picked.
void EntryTest::aPickRunsOnlyThePickHandling_data() {
  QTest::addColumn<QString>("gesture");
  QTest::addColumn<QString>("expectedText");
  QTest::newRow("click on an item of the open list") << "click"
                                                     << "48";
  QTest::newRow("Enter on an item of the open list") << "enter"
                                                     << "48";
  QTest::newRow("Down on the closed list") << "down"
                                           << "48";
  QTest::newRow("wheel on the closed list") << "wheel"
                                            << "48";
}

void EntryTest::aPickRunsOnlyThePickHandling() {
  QFETCH(QString, gesture);
  QFETCH(QString, expectedText);
  auto* list = Find<QComboBox>("VBatParaCom");
  Run({"pick:VBatParaCom:24"});
  Focus(list);
  QSignalSpy handled(window_.get(), &ui::MainWindow::entryHandled);
  if (gesture == "click") {
    Pick("VBatParaCom", "48");
  } else if (gesture == "enter") {
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(list->view()->isVisible());
    QTest::qWait(20);
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_VERIFY(!list->view()->isVisible());
  } else if (gesture == "down") {
    QTest::keyClick(list, Qt::Key_Down);
  } else {
    QWheelEvent wheel(QPointF(10, 10), list->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
  }
  QCOMPARE(Text("VBatParaCom"), expectedText);
  QCOMPARE(Text("VchInitVal"), QStringLiteral("40.8"));
  QCOMPARE(handled.count(), 1);
  QCOMPARE(handled.at(0).at(0).toString(), QStringLiteral("VBatParaCom"));
  QCOMPARE(handled.at(0).at(1).toBool(), true);
}

// An editable list takes what is typed as a value: the start of an item is
// not completed to that item (no completer, so none runs behind the user's
// back), and Enter adds no item (it presses 计算 instead, which refuses
// here). Each prefix is the start of an item that is not itself an item.
void EntryTest::listsTakeTextAsTyped_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<QString>("typed");

  // clang-format off
  QTest::newRow("battery voltage, 7 of 76") << "VBatParaCom"  << "7";
  QTest::newRow("capacity, 4 of 48")        << "AHBatParaCom" << "4";
  QTest::newRow("RSET, 11 of 11.5")         << "RSETVal"      << "11";
  QTest::newRow("RS, 0. of 0.1")            << "RSVal"        << "0.";
  QTest::newRow("RS3//RS4, 9 of 9.1")       << "RPVal"        << "9";
  QTest::newRow("ROVC1, 5 of 5.1")          << "ROVC1Val"     << "5";
  // clang-format on
}

void EntryTest::listsTakeTextAsTyped() {
  QFETCH(QString, list);
  QFETCH(QString, typed);
  const QByteArray name = list.toUtf8();
  auto* combo = Find<QComboBox>(name.constData());
  const int items = combo->count();
  QCOMPARE(combo->completer(), nullptr);
  Type(name.constData(), typed);
  QCOMPARE(combo->currentText(), typed);
  const SeenBox box = ExpectBox([&] { QTest::keyClick(combo, Qt::Key_Return); });
  QVERIFY(box.seen);
  QCOMPARE(combo->count(), items);
  QCOMPARE(combo->currentText(), typed);
}

QTEST_MAIN(EntryTest)
#include "entry_test.moc"
