// The entry controls: what a typed, pasted or picked text stores and shows.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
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
  void typingKeyByKey_data();
  void typingKeyByKey();
  void aPasteIsRewrittenAtOnce_data();
  void aPasteIsRewrittenAtOnce();
  void firstKeyReplacesTheInitialText_data();
  void firstKeyReplacesTheInitialText();
  void rejectedEntryIsMarkedUntilValid();
  void rejectedEntryBlocksItsCommand();
  void aPickRunsOnlyThePickHandling_data();
  void aPickRunsOnlyThePickHandling();
  void typingRightAfterAStepThatPicksNothing_data();
  void typingRightAfterAStepThatPicksNothing();
  void codeSetTextAfterAStepThatPicksNothing();
  void listsTakeTextAsTyped_data();
  void listsTakeTextAsTyped();

 private:
  void Gesture(QComboBox* list, const QString& gesture);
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
  QTest::newRow("typed 85.7 shows 85.7 and stores 86 until the edit ends")
      << QStringList{"pick:VBatParaCom:12", "type:VchInitPer:85.7"}
      << QStringList{"VchInitPer=85.7", "VchInitVal=10.3"};
  QTest::newRow("typed 85.7 is 86 once the edit ends")
      << QStringList{"pick:VBatParaCom:12", "type:VchInitPer:85.7", "end:VchInitPer"}
      << QStringList{"VchInitPer=86", "VchInitVal=10.3"};
  QTest::newRow("pasting 85.7 leaves 86")
      << QStringList{"pick:VBatParaCom:12", "paste:VchInitPer:85.7"}
      << QStringList{"VchInitPer=86", "VchInitVal=10.3"};
  QTest::newRow("a point typed after the digits stays while the edit goes on")
      << QStringList{"pick:VBatParaCom:12", "type:VocInitPer:120."}
      << QStringList{"VocInitPer=120.", "VocInitVal=14.4"};
  QTest::newRow("leading zeros vanish")
      << QStringList{"pick:VBatParaCom:12", "type:VfInitPer:085", "end:VfInitPer"}
      << QStringList{"VfInitPer=85", "VfInitVal=10.2"};
  QTest::newRow("emptying ItcInitPer stores 0")
      << QStringList{"pick:AHBatParaCom:12", "type:ItcInitPer:", "end:ItcInitPer"}
      << QStringList{"ItcInitPer=0.0", "ItcInitVal=0"};
  QTest::newRow("pasting 0.47 into ItcInitPer leaves 0.5")
      << QStringList{"pick:AHBatParaCom:12", "paste:ItcInitPer:0.47"}
      << QStringList{"ItcInitPer=0.5", "ItcInitVal=60"};
  QTest::newRow("typing 1 into ItcInitPer leaves 1.0")
      << QStringList{"pick:AHBatParaCom:12", "type:ItcInitPer:1", "end:ItcInitPer"}
      << QStringList{"ItcInitPer=1.0", "ItcInitVal=120"};
  QTest::newRow("a digit behind the initial text reads as 0")
      << QStringList{"append:IoctInitPer:5", "end:IoctInitPer"}
      << QStringList{"IoctInitPer=0", "IoctInitVal=0.00"};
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

// Real key events, one key at a time, into a percentage field at 12 V and
// 12 Ah (the fields then show 85, 125, 117, 0.4, 2 and 20). Keys: a
// character types itself (a full-width one comes as an input method's
// commit); ▣ is Ctrl+A, ⌫ Backspace, ⇤ Home, → Right, ← Left. After each
// key but ▣ the field shows its text as typed and the value display what
// the record took, the number as the field's pattern rounds it; once the
// edit ends (Tab, Enter, a click elsewhere, a command) the field shows
// that number in its pattern.
void EntryTest::typingKeyByKey_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QStringList>("shown");  // "field text|value display", a key each
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("display");
  // clang-format off
  QTest::newRow("113.75 into Vf")            << "VfInitPer"    << "▣113.75"  << QStringList{"1|0.1", "11|1.3", "113|13.6", "113.|13.6", "113.7|13.7", "113.75|13.7"} << "tab"     << "114"  << "13.7";
  QTest::newRow("85.25 into Vch")            << "VchInitPer"   << "▣85.25"   << QStringList{"8|1.0", "85|10.2", "85.|10.2", "85.2|10.2", "85.25|10.2"}               << "enter"   << "85"   << "10.2";
  QTest::newRow("123.46 into Voc")           << "VocInitPer"   << "▣123.46"  << QStringList{"1|0.1", "12|1.4", "123|14.8", "123.|14.8", "123.4|14.8", "123.46|14.8"} << "click"   << "123"  << "14.8";
  QTest::newRow("0.45 into Itc")             << "ItcInitPer"   << "▣0.45"    << QStringList{"0|0", "0.|0", "0.4|48", "0.45|48"}                                       << "command" << "0.4"  << "48";
  QTest::newRow("-5.5 keeps its minus")      << "VchInitPer"   << "▣-5.5"    << QStringList{"-|0.0", "-5|-0.6", "-5.|-0.6", "-5.5|-0.7"}                              << "tab"     << "-6"   << "-0.7";
  QTest::newRow("a leading blank")           << "VchInitPer"   << "▣ 85.5"   << QStringList{" |0.0", " 8|1.0", " 85|10.2", " 85.|10.2", " 85.5|10.3"}                 << "tab"     << "86"   << "10.3";
  QTest::newRow("full-width digits")         << "VchInitPer"   << "▣８５．５" << QStringList{"８|1.0", "８５|10.2", "８５．|10.2", "８５．５|10.3"}                     << "tab"     << "86"   << "10.3";
  QTest::newRow("Backspace in the middle")   << "VchInitPer"   << "▣85.25←←←⌫9" << QStringList{"8|1.0", "85|10.2", "85.|10.2", "85.2|10.2", "85.25|10.2", "85.25|10.2", "85.25|10.2", "85.25|10.2", "8.25|1.0", "89.25|10.7"} << "tab" << "89" << "10.7";
  QTest::newRow("two digits in the middle")  << "VchInitPer"   << "⇤→09"     << QStringList{"85|10.2", "85|10.2", "805|96.6", "8095|971.4"}                          << "tab"     << "8095" << "971.4";
  QTest::newRow("a lone point, then a digit") << "VocInitPer"  << "▣.5"      << QStringList{".|0.0", ".5|0.1"}                                                        << "tab"     << "1"    << "0.1";
  QTest::newRow("emptied, then a digit")     << "VchInitPer"   << "▣⌫9"      << QStringList{"|0.0", "9|1.1"}                                                          << "tab"     << "9"    << "1.1";
  QTest::newRow("emptied Ioct shows 0")      << "IoctInitPer"  << "▣⌫"       << QStringList{"|0.00"}                                                                  << "tab"     << "0"    << "0.00";
  QTest::newRow("Itc: Backspace, a digit")   << "ItcInitPer"   << "⌫7"       << QStringList{"0.|0", "0.7|84"}                                                         << "tab"     << "0.7"  << "84";
  QTest::newRow("Itc: emptied, then 5")      << "ItcInitPer"   << "▣⌫5"      << QStringList{"|0", "5|600"}                                                            << "enter"   << "5.0"  << "600";
  QTest::newRow("Itc: 0.25 rounds to 0.3")   << "ItcInitPer"   << "▣0.25"    << QStringList{"0|0", "0.|0", "0.2|24", "0.25|36"}                                       << "click"   << "0.3"  << "36";
  QTest::newRow("Ibulk: 12.5 shows 13")      << "IbulkInitPer" << "▣12.5"    << QStringList{"1|0.12", "12|1.44", "12.|1.44", "12.5|1.56"}                             << "command" << "13"   << "1.56";
  // clang-format on
}

void EntryTest::typingKeyByKey() {
  QFETCH(QString, field);
  QFETCH(QString, keys);
  QFETCH(QStringList, shown);
  QFETCH(QString, end);
  QFETCH(QString, text);
  QFETCH(QString, display);
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12"});
  const QByteArray name = field.toUtf8();
  const QByteArray value = QString(field).replace("Per", "Val").toUtf8();
  auto* edit = Find<QLineEdit>(name.constData());
  Focus(edit);
  QTest::keyClick(edit, Qt::Key_End);
  qsizetype step = 0;
  for (const QChar key : keys) {
    if (key == u'▣') {
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      continue;
    }
    if (key == u'⌫') {
      QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (key == u'⇤') {
      QTest::keyClick(edit, Qt::Key_Home);
    } else if (key == u'→') {
      QTest::keyClick(edit, Qt::Key_Right);
    } else if (key == u'←') {
      QTest::keyClick(edit, Qt::Key_Left);
    } else if (key.unicode() > 0x7f) {
      QInputMethodEvent commit;
      commit.setCommitString(key);
      QApplication::sendEvent(edit, &commit);
    } else {
      QTest::keyClick(edit, key.toLatin1());
    }
    QVERIFY2(step < shown.size(), "more keys than shown texts");
    const QString seen = edit->text() + u'|' + Text(value.constData());
    QVERIFY2(seen == shown.at(step), qPrintable(QStringLiteral("key %1: %2").arg(step).arg(seen)));
    ++step;
  }
  QCOMPARE(step, shown.size());

  // While a command's box is open, the field already shows the rewrite.
  QString observed = text;
  if (end == "tab") {
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(!edit->hasFocus());
  } else if (end == "click") {
    QWidget* other = Find<QComboBox>("RPVal")->lineEdit();
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(4, other->height() / 2));
    QTRY_VERIFY(other->hasFocus());
  } else if (end == "enter") {
    // Enter presses 计算, which refuses here: the edit ended before it ran.
    const SeenBox box = ExpectBox([&] { QTest::keyClick(edit, Qt::Key_Return); }, name.constData());
    QVERIFY(box.seen);
    observed = box.observed;
  } else {
    // A command from the menu, the focus staying in the field.
    const SeenBox box = ExpectBox([this] { Find<QAction>("Help")->trigger(); }, name.constData());
    QVERIFY(box.seen);
    observed = box.observed;
  }
  QCOMPARE(observed, text);
  QCOMPARE(edit->text(), text);
  QCOMPARE(Text(value.constData()), display);
}

// However it comes, a paste is an edit whole: rewritten at once, while the
// focus stays in the field.
void EntryTest::aPasteIsRewrittenAtOnce_data() {
  QTest::addColumn<QString>("how");
  // clang-format off
  QTest::newRow("Ctrl+V")          << "ctrl+v";
  QTest::newRow("Shift+Insert")    << "shift+insert";
  QTest::newRow("the field's menu") << "menu";
  if (QGuiApplication::clipboard()->supportsSelection()) QTest::newRow("middle button") << "middle";
  // clang-format on
}

void EntryTest::aPasteIsRewrittenAtOnce() {
  QFETCH(QString, how);
  Run({"pick:VBatParaCom:12"});
  auto* edit = Find<QLineEdit>("VchInitPer");
  Focus(edit);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(edit->text(), QString());
  QGuiApplication::clipboard()->setText(QStringLiteral("85.7"));
  if (how == "ctrl+v") {
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  } else if (how == "shift+insert") {
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
  } else if (how == "menu") {
    const QPoint at(4, edit->height() / 2);
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &open);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    // The entry that names Ctrl+V beside it, in any language.
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->text().endsWith(QStringLiteral("\tCtrl+V"))) paste = a;
    }
    QVERIFY(paste);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QTRY_VERIFY(!menu->isVisible());
  } else {
    QGuiApplication::clipboard()->setText(QStringLiteral("85.7"), QClipboard::Selection);
    QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(4, edit->height() / 2));
  }
  QCOMPARE(edit->text(), QStringLiteral("86"));
  QCOMPARE(Text("VchInitVal"), QStringLiteral("10.3"));
  QTRY_VERIFY(edit->hasFocus());
}

// Focus starts in the battery-voltage list, which shows "输入"; a field
// showing it selects it whole however it gets the focus, so the first key
// replaces it ("输入12" would read as 0).
void EntryTest::firstKeyReplacesTheInitialText_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("shows");  // control=text once 12 is typed
  // clang-format off
  QTest::newRow("at start-up")                    << "start"     << "VBatParaCom"  << "VchInitVal=10.2";
  QTest::newRow("a click on a list's text")       << "click"     << "AHBatParaCom" << "ItcInitVal=48";
  QTest::newRow("a click at a list's text end")   << "clickEnd"  << "RPVal"        << "RPVal=12";
  QTest::newRow("a click on a percentage field")  << "click"     << "VchInitPer"   << "VchInitPer=12";
  QTest::newRow("Tab from the list before")       << "tab"       << "AHBatParaCom" << "ItcInitVal=48";
  QTest::newRow("back from a warning box")        << "afterBox"  << "VBatParaCom"  << "VchInitVal=10.2";
  // clang-format on
}

void EntryTest::firstKeyReplacesTheInitialText() {
  QFETCH(QString, how);
  QFETCH(QString, control);
  QFETCH(QString, shows);
  const QByteArray name = control.toUtf8();
  QWidget* w = Find<QWidget>(name.constData());
  auto* list = qobject_cast<QComboBox*>(w);
  QWidget* textBox = list ? static_cast<QWidget*>(list->lineEdit()) : w;
  QTRY_COMPARE(QApplication::focusWidget(), Find<QWidget>("VBatParaCom"));
  if (how == "click" || how == "clickEnd") {
    const int x = how == "click" ? 4 : textBox->width() - 3;
    QTest::mouseClick(textBox, Qt::LeftButton, {}, QPoint(x, textBox->height() / 2));
  } else if (how == "tab") {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  } else if (how == "afterBox") {
    // No battery yet: Enter presses 计算, which refuses; closing its box
    // gives the focus back.
    const SeenBox box =
        ExpectBox([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QVERIFY(box.seen);
    // As a window manager does once the box is gone.
    window_->activateWindow();
  }
  QTRY_COMPARE(QApplication::focusWidget(), w);
  QCOMPARE(Text(name.constData()), QStringLiteral("输入"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
  QCOMPARE(Text(name.constData()), QStringLiteral("12"));
  ExpectTexts({shows});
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
  QCOMPARE(per->toolTip(), QStringLiteral("数值太大，无法使用"));
  QCOMPARE(per->text(), QStringLiteral("1e39"));
  Paste("VchInitPer", "85");
  QVERIFY(per->toolTip().isEmpty());
  Run({"pick:RPVal:10"});
  Paste("RPVal", "1e40");
  QCOMPARE(Find<QComboBox>("RPVal")->toolTip(), QStringLiteral("数值太大，无法使用"));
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
  QTest::addColumn<QString>("start");  // the item picked before
  // clang-format off
  QTest::newRow("click on an item of the open list") << "click"    << "24";
  QTest::newRow("Enter on an item of the open list") << "enter"    << "24";
  QTest::newRow("Down on the closed list")           << "down"     << "24";
  QTest::newRow("PageDown on the closed list")       << "pagedown" << "24";
  QTest::newRow("Up on the closed list")             << "up"       << "76";
  QTest::newRow("PageUp on the closed list")         << "pageup"   << "76";
  QTest::newRow("wheel on the closed list")          << "wheel"    << "24";
  // clang-format on
}

void EntryTest::aPickRunsOnlyThePickHandling() {
  QFETCH(QString, gesture);
  QFETCH(QString, start);
  auto* list = Find<QComboBox>("VBatParaCom");
  Run({"pick:VBatParaCom:" + start});
  Focus(list);
  QSignalSpy handled(window_.get(), &ui::MainWindow::entryHandled);
  Gesture(list, gesture);
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("48"));
  QCOMPARE(Text("VchInitVal"), QStringLiteral("40.8"));
  QCOMPARE(handled.count(), 1);
  QCOMPARE(handled.at(0).at(0).toString(), QStringLiteral("VBatParaCom"));
  QCOMPARE(handled.at(0).at(1).toBool(), true);
}

// A step past either end of a closed list picks nothing. Its gesture still
// ends there: the keys typed right after it are entries (the record took 30
// and the currents follow; a guard left up would keep 48 behind "30").
void EntryTest::typingRightAfterAStepThatPicksNothing_data() {
  QTest::addColumn<QString>("gesture");
  QTest::addColumn<QString>("start");
  // clang-format off
  QTest::newRow("Down at the last item")       << "down"      << "48";
  QTest::newRow("PageDown at the last item")   << "pagedown"  << "48";
  QTest::newRow("wheel down at the last item") << "wheel"     << "48";
  QTest::newRow("Up at the first item")        << "up"        << "6";
  QTest::newRow("PageUp at the first item")    << "pageup"    << "6";
  QTest::newRow("wheel up at the first item")  << "wheelup"   << "6";
  // clang-format on
}

void EntryTest::typingRightAfterAStepThatPicksNothing() {
  QFETCH(QString, gesture);
  QFETCH(QString, start);
  auto* list = Find<QComboBox>("AHBatParaCom");
  Run({"pick:AHBatParaCom:" + start});
  Focus(list);
  QSignalSpy handled(window_.get(), &ui::MainWindow::entryHandled);
  Gesture(list, gesture);
  QCOMPARE(Text("AHBatParaCom"), start);
  QCOMPARE(handled.count(), 0);
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_3);
  QTest::keyClick(list, Qt::Key_0);
  QCOMPARE(Text("AHBatParaCom"), QStringLiteral("30"));
  QCOMPARE(window_->state().pVRALAH, std::int16_t{30});
  QCOMPARE(Text("ItcInitVal"), QStringLiteral("120"));
}

// With no input after it, the gesture's guard still drops once the event
// loop turns: the advice, chosen from the menu, sets a final list's text from
// code, and that list's change handling must store it.
void EntryTest::codeSetTextAfterAStepThatPicksNothing() {
  Run(kGoodInputs);
  Click("Calculate");
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:910").arg(l)});
  auto* list = Find<QComboBox>("RS1FinalVal");
  Focus(list);
  // The wheel past the last item, 910: no key release follows to end it.
  Gesture(list, "wheel");
  QCOMPARE(Text("RS1FinalVal"), QStringLiteral("910"));
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
           [](QDialog* d) {
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("AdviceApply")),
                               Qt::LeftButton);
           });
  QVERIFY(Text("RS1FinalVal") != QStringLiteral("910"));
  QCOMPARE(window_->state().pFRS1, Text("RS1FinalVal").toFloat());
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
}

// One gesture on `list`: a click or Enter on the next item of the open list,
// a step key or the wheel on the closed list.
void EntryTest::Gesture(QComboBox* list, const QString& gesture) {
  if (gesture == "click") {
    Pick(qPrintable(list->objectName()), list->itemText(list->currentIndex() + 1));
  } else if (gesture == "enter") {
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(list->view()->isVisible());
    QTest::qWait(20);
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_VERIFY(!list->view()->isVisible());
  } else if (gesture == "wheel" || gesture == "wheelup") {
    const QPoint step(0, gesture == "wheel" ? -120 : 120);
    QWheelEvent wheel(QPointF(10, 10), list->mapToGlobal(QPointF(10, 10)), QPoint(), step,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
  } else {
    const Qt::Key key = gesture == "down"       ? Qt::Key_Down
                        : gesture == "up"       ? Qt::Key_Up
                        : gesture == "pagedown" ? Qt::Key_PageDown
                                                : Qt::Key_PageUp;
    QTest::keyClick(list, key);
  }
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
