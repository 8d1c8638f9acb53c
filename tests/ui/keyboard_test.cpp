// The window by keyboard: Enter and Esc, the Tab order, accessible names,
// the menu bar and the commands' shortcuts.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include "tests/ui/window_fixture.h"

using namespace uitest;

class KeyboardTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void enterAndEscPressCalculate();
  void finalStageTabOrder();
  void accessibleNamesAndTabOrder();
  void menuOpensByKeyboard_data();
  void menuOpensByKeyboard();
  void shortcutsRunTheirCommands_data();
  void shortcutsRunTheirCommands();
};

void KeyboardTest::enterAndEscPressCalculate() {
  // With no battery chosen, 计算 refuses: its box proves it was pressed.
  // Only the plain keys press it (the keypad's Enter is plain too); with
  // Ctrl, Shift or Alt they are some other command's.
  struct Press {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
  };
  // clang-format off
  const Press presses[] = {
    {"Return",           Qt::Key_Return, Qt::NoModifier,      true},
    {"Enter",            Qt::Key_Enter,  Qt::NoModifier,      true},
    {"keypad Enter",     Qt::Key_Enter,  Qt::KeypadModifier,  true},
    {"Esc",              Qt::Key_Escape, Qt::NoModifier,      true},
    {"Ctrl+Return",      Qt::Key_Return, Qt::ControlModifier, false},
    {"Ctrl+keypad Enter",Qt::Key_Enter,  Qt::ControlModifier | Qt::KeypadModifier, false},
    {"Shift+Return",     Qt::Key_Return, Qt::ShiftModifier,   false},
    {"Alt+Return",       Qt::Key_Return, Qt::AltModifier,     false},
    {"Shift+Esc",        Qt::Key_Escape, Qt::ShiftModifier,   false},
    {"Ctrl+Esc",         Qt::Key_Escape, Qt::ControlModifier, false},
  };
  // clang-format on
  for (const Press& p : presses) {
    QWidget* field = Find<QWidget>("VchInitPer");
    Focus(field);
    const SeenBox box = ExpectBox([&] { QTest::keyClick(field, p.key, p.modifiers); });
    QVERIFY2(box.seen == p.presses, p.what);
    if (p.presses) QCOMPARE(box.text, QStringLiteral("注意：你输入的充电参数为0"));
  }
  // Esc closing an open list, and Enter picking in it, are the list's: they
  // press nothing (the fixture fails on the refusal box they would bring).
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    auto* list = Find<QComboBox>("AHBatParaCom");
    Focus(list);
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(list->view()->isVisible());
    QTest::qWait(20);
    QTest::keyClick(list->view(), key);
    QTRY_VERIFY(!list->view()->isVisible());
    QTest::qWait(50);
    CheckStage(false);
  }

  // Focus on 导入 (Shift+Tab from the first percentage): Esc still presses
  // 计算, not 导入.
  Focus(Find<QWidget>("VchInitPer"));
  QTest::keyClick(Find<QWidget>("VchInitPer"), Qt::Key_Backtab, Qt::ShiftModifier);
  QWidget* import = Find<QWidget>("ImportInit");
  QTRY_VERIFY(import->hasFocus());
  const SeenBox box = ExpectBox([&] { QTest::keyClick(import, Qt::Key_Escape); });
  QCOMPARE(box.text, QStringLiteral("注意：你输入的充电参数为0"));

  // In FinalStage 计算 is disabled, and Enter presses nothing.
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10"});
  Focus(Find<QWidget>("RPVal"));
  QTest::keyClick(Find<QWidget>("RPVal"), Qt::Key_Return);
  CheckStage(true);
  Focus(Find<QWidget>("RS1FinalVal"));
  QTest::keyClick(Find<QWidget>("RS1FinalVal"), Qt::Key_Return);
  QTest::keyClick(Find<QWidget>("RS1FinalVal"), Qt::Key_Escape);
  CheckStage(true);  // and no box (the fixture fails on one)
}

// In FinalStage the picks come in the order a user makes them, then 反推.
void KeyboardTest::finalStageTabOrder() {
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10"});
  Click("Calculate");
  const QStringList expected{"RS1FinalVal", "RS2FinalVal", "RS3FinalVal",  "RS4FinalVal",
                             "RG1FinalVal", "RG2FinalVal", "ROVC2FinaVal", "Reverse"};
  Focus(Find<QWidget>("RS1FinalVal"));
  QStringList visited{QApplication::focusWidget()->objectName()};
  for (int i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, expected);
  // Back in InitStage the reading order holds again (accessibleNamesAndTabOrder
  // walks it from the start); here the stretch around the moved lists.
  Click("Adjust");
  Focus(Find<QWidget>("RPVal"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ROVC1Val"));
}

void KeyboardTest::accessibleNamesAndTabOrder() {
  for (const char* name : kResultLabels) {
    QVERIFY2(!Find<QWidget>(name)->accessibleName().isEmpty(), name);
  }
  QCOMPARE(Find<QWidget>("VchInitPer")->accessibleName(), QStringLiteral("Vch 百分比"));
  QCOMPARE(Find<QWidget>("RS1Val")->accessibleName(), QStringLiteral("RS1 计算值"));
  // Reading order: left column, middle, right; disabled controls skipped.
  const QStringList expected{"VBatParaCom", "AHBatParaCom", "RSETVal",     "RSVal",
                             "Calculate",   "ImportInit",   "VchInitPer",  "VocInitPer",
                             "VfInitPer",   "ItcInitPer",   "IoctInitPer", "IbulkInitPer",
                             "RPVal",       "ROVC1Val",     "VBatParaCom"};
  Focus(Find<QWidget>("VBatParaCom"));
  QStringList visited{QApplication::focusWidget()->objectName()};
  for (int i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, expected);
  for (const char* name : {"VBatParaCom", "RPVal", "VchInitPer", "RS1FinalVal", "ROVC2FinaVal"}) {
    QVERIFY2(
        Find<QWidget>(name)->accessibleName().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
        name);
  }
}

// Alt+T (the title's mnemonic) and F10 open 工具 wherever the focus is.
void KeyboardTest::menuOpensByKeyboard_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QKeySequence>("key");
  // clang-format off
  QTest::newRow("Alt+T in a percentage field") << "VchInitPer"  << QKeySequence(Qt::ALT | Qt::Key_T);
  QTest::newRow("Alt+T in a list")             << "VBatParaCom" << QKeySequence(Qt::ALT | Qt::Key_T);
  QTest::newRow("F10 in a percentage field")   << "VchInitPer"  << QKeySequence(Qt::Key_F10);
  QTest::newRow("F10 in a list")               << "VBatParaCom" << QKeySequence(Qt::Key_F10);
  // clang-format on
}

void KeyboardTest::menuOpensByKeyboard() {
  QFETCH(QString, focus);
  QFETCH(QKeySequence, key);
  auto* tools = window_->findChild<QMenu*>(QStringLiteral("Tools"));
  QVERIFY(tools);
  QCOMPARE(tools->title(), QStringLiteral("工具(&T)"));
  Focus(Find<QWidget>(focus.toUtf8().constData()));
  QTest::keySequence(QApplication::focusWidget(), key);
  QTRY_VERIFY(tools->isVisible());
  QCOMPARE(window_->menuBar()->activeAction(), tools->menuAction());
  tools->close();
  QTRY_VERIFY(!tools->isVisible());
}

// Each shortcut is the action's, so the menu shows it beside the entry, and
// it runs the command from a final list, where the picks are typed.
void KeyboardTest::shortcutsRunTheirCommands_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QKeySequence>("key");
  QTest::addColumn<QString>("dialog");
  // clang-format off
  QTest::newRow("推荐标准值… Ctrl+D") << "Advise" << QKeySequence(Qt::CTRL | Qt::Key_D) << "AdviceDialog";
  QTest::newRow("设计报告… Ctrl+R")   << "Report" << QKeySequence(Qt::CTRL | Qt::Key_R) << "ReportDialog";
  // clang-format on
}

void KeyboardTest::shortcutsRunTheirCommands() {
  QFETCH(QString, action);
  QFETCH(QKeySequence, key);
  QFETCH(QString, dialog);
  auto* command = Find<QAction>(action.toUtf8().constData());
  QCOMPARE(command->shortcut(), key);
  QVERIFY(window_->findChild<QMenu*>(QStringLiteral("Tools"))->actions().contains(command));
  DesignWithPicks();
  auto* pick = Find<QComboBox>("RS2FinalVal");
  Focus(pick);
  QVERIFY(pick->lineEdit()->hasFocus());
  InDialog([&] { QTest::keySequence(QApplication::focusWidget(), key); },
           dialog.toUtf8().constData(), [](QDialog*) {});
  QCOMPARE(Text("RS2FinalVal"), QStringLiteral("4.7"));  // the key typed nothing
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
