#include "tests/ui/window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "ui/advice_dialog.h"
#include "ui/report/report_dialog.h"

namespace uitest {
namespace {

// The stage table, as the design gives it (not read from the code).
struct StageExpectation {
  const char* control;
  bool initEnabled;
  int initOpaque;  // 1 opaque, 0 transparent, -1 not a result label
  bool finalEnabled;
  int finalOpaque;
};

constexpr StageExpectation kStages[] = {
    {"Calculate", true, -1, false, -1},
    {"ImportInit", true, -1, false, -1},
    {"Adjust", false, -1, true, -1},
    {"Reverse", false, -1, true, -1},
    {"VBatParaCom", true, -1, false, -1},
    {"AHBatParaCom", true, -1, false, -1},
    {"RSETVal", true, -1, false, -1},
    {"RSVal", true, -1, false, -1},
    {"RPVal", true, -1, false, -1},
    {"ROVC1Val", true, -1, false, -1},
    {"VchInitPer", true, -1, false, -1},
    {"VocInitPer", true, -1, false, -1},
    {"VfInitPer", true, -1, false, -1},
    {"ItcInitPer", true, -1, false, -1},
    {"IoctInitPer", true, -1, false, -1},
    {"IbulkInitPer", true, -1, false, -1},
    {"RS1FinalVal", false, -1, true, -1},
    {"RS2FinalVal", false, -1, true, -1},
    {"RS3FinalVal", false, -1, true, -1},
    {"RS4FinalVal", false, -1, true, -1},
    {"RG1FinalVal", false, -1, true, -1},
    {"RG2FinalVal", false, -1, true, -1},
    {"ROVC2FinaVal", false, -1, true, -1},
    {"RHVal", true, 1, true, 0},
    {"VchInitVal", true, 1, true, 0},
    {"VocInitVal", true, 1, true, 0},
    {"VfInitVal", true, 1, true, 0},
    {"ItcInitVal", true, 1, true, 0},
    {"IoctInitVal", true, 1, true, 0},
    {"IbulkInitVal", true, 1, true, 0},
    {"RHFinalVal", true, 0, true, 1},
    {"RPFinalVal", true, 0, false, 1},
    {"VchFinalPer", true, 0, true, 1},
    {"VocFinalPer", true, 0, true, 1},
    {"VfFinalPer", true, 0, true, 1},
    {"ItcFinalPer", true, 0, true, 1},
    {"IoctFinalPer", true, 0, true, 1},
    {"IbulkFinalPer", true, 0, true, 1},
    {"VchFinalVal", true, 0, true, 1},
    {"VocFinalVal", true, 0, true, 1},
    {"VfFinalVal", true, 0, true, 1},
    {"ItcFinalVal", true, 0, true, 1},
    {"IoctFinalVal", true, 0, true, 1},
    {"IbulkFinalVal", true, 0, true, 1},
    // Untouched by the stages: always enabled and opaque.
    {"RS1Val", true, 1, true, 1},
    {"RG2Val", true, 1, true, 1},
    {"ROVC2Val", true, 1, true, 1},
};

double Lin(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double Contrast(const QColor& a, const QColor& b) {
  auto lum = [](const QColor& c) {
    return 0.2126 * Lin(c.red()) + 0.7152 * Lin(c.green()) + 0.0722 * Lin(c.blue());
  };
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QString WindowFixture::Text(const char* name) const {
  QWidget* w = Find<QWidget>(name);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return QStringLiteral("<no text>");
}

void WindowFixture::initTestCase() {
  // The dialogs are Qt's own on every desktop, so the tests can drive them.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void WindowFixture::init() {
  unexpected_.clear();
  expecting_ = false;
  window_ = std::make_unique<ui::MainWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  watchdog_.setInterval(50);
  watchdog_.disconnect();
  connect(&watchdog_, &QTimer::timeout, this, [this] {
    if (expecting_) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      QString what = modal->windowTitle();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) what += QStringLiteral(": ") + box->text();
      unexpected_ << what;
      modal->close();
    }
  });
  watchdog_.start();
}

void WindowFixture::cleanup() {
  watchdog_.stop();
  window_.reset();
  QVERIFY2(unexpected_.isEmpty(),
           qPrintable(QStringLiteral("unexpected modal box: ") + unexpected_.join(" | ")));
}

void WindowFixture::Focus(QWidget* w) {
  // After a dialog the window must be active again before it takes focus.
  if (!w->window()->isActiveWindow()) {
    w->window()->activateWindow();
    QTRY_VERIFY(w->window()->isActiveWindow());
  }
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
  QTRY_VERIFY(w->hasFocus());
}

void WindowFixture::Type(const char* control, const QString& text) {
  QWidget* w = Find<QWidget>(control);
  Focus(w);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) {
    QTest::keyClick(w, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(w, text);
  }
}

void WindowFixture::Paste(const char* control, const QString& text) {
  QWidget* w = Find<QWidget>(control);
  Focus(w);
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

void WindowFixture::Pick(const char* list, const QString& item) {
  auto* combo = Find<QComboBox>(list);
  Focus(combo);
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);  // opens the list
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  QTest::qWait(20);  // a user's pause: what the opening key queued has run
  const int row = combo->findText(item, Qt::MatchExactly);
  QVERIFY2(row >= 0, qPrintable(item));
  const QModelIndex index = view->model()->index(row, 0);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  QTRY_VERIFY(!view->isVisible());
}

void WindowFixture::Click(const char* button) {
  auto* b = Find<QPushButton>(button);
  QVERIFY2(b->isEnabled(), button);
  QTest::mouseClick(b, Qt::LeftButton);
}

void WindowFixture::Run(const QStringList& actions) {
  for (const QString& a : actions) {
    const QString verb = a.section(':', 0, 0);
    const QByteArray control = a.section(':', 1, 1).toUtf8();
    const QString text = a.section(':', 2);
    if (verb == "pick") {
      Pick(control.constData(), text);
    } else if (verb == "type") {
      Type(control.constData(), text);
    } else if (verb == "paste") {
      Paste(control.constData(), text);
    } else if (verb == "ime") {
      // What an input method sends: the composed text, committed at once.
      QWidget* w = Find<QWidget>(control.constData());
      Focus(w);
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QWidget* target = qobject_cast<QComboBox*>(w) ? qobject_cast<QComboBox*>(w)->lineEdit() : w;
      QApplication::sendEvent(target, &commit);
    } else if (verb == "append") {
      QWidget* w = Find<QWidget>(control.constData());
      Focus(w);
      QTest::keyClick(w, Qt::Key_End);
      QTest::keyClicks(w, text);
    } else if (verb == "end") {
      // The user's edit ends as the focus leaves by Tab.
      QTest::keyClick(Find<QWidget>(control.constData()), Qt::Key_Tab);
    } else {
      QFAIL(qPrintable("unknown step " + a));
    }
  }
}

void WindowFixture::CheckStage(bool final) const {
  for (const StageExpectation& e : kStages) {
    QWidget* w = Find<QWidget>(e.control);
    const bool enabled = final ? e.finalEnabled : e.initEnabled;
    const int opaque = final ? e.finalOpaque : e.initOpaque;
    QVERIFY2(w->isEnabled() == enabled, e.control);
    if (opaque >= 0) QVERIFY2(w->autoFillBackground() == (opaque == 1), e.control);
  }
}

int WarningTitleWidth() {
  const QFontMetrics caption(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  // Beside the text, the frame's icon and close button: at least a
  // caption's height each.
  return caption.horizontalAdvance(QStringLiteral("错误提示 \u2014 UC3909参数设计")) +
         2 * caption.height();
}

SeenBox WindowFixture::ExpectBox(const std::function<void()>& trigger, const char* observe) {
  SeenBox seen;
  const bool wasExpecting = expecting_;  // nested in a dialog that a test drives
  expecting_ = true;
  QTimer poll;
  poll.setInterval(20);
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A file dialog's own question (replace the file?) is the dialog helper's.
    if (!box || seen.seen || qobject_cast<QFileDialog*>(box->parentWidget())) return;
    seen.seen = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.informative = box->informativeText();
    seen.icon = box->icon();
    seen.buttons = static_cast<int>(box->buttons().size());
    seen.width = box->width();
    if (observe) seen.observed = Text(observe);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      QTest::mouseClick(ok, Qt::LeftButton);
    } else {
      box->close();
    }
  });
  poll.start();
  trigger();
  poll.stop();
  expecting_ = wasExpecting;
  return seen;
}

void WindowFixture::ThroughDialog(const char* button, const char* dialogName, const QString& path,
                                  QString* title, QStringList* filters, QString* folder,
                                  const QString& type) {
  QFileDialog* dialog = nullptr;
  bool handled = false;
  int presses = 0;
  expecting_ = true;
  QTimer poll;
  poll.setInterval(20);
  connect(&poll, &QTimer::timeout, this, [&] {
    // Replacing a file: the dialog asks first; the answer is yes.
    if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        question && dialog && question->parentWidget() == dialog) {
      if (QAbstractButton* yes = question->button(QMessageBox::Yes)) {
        QTest::mouseClick(yes, Qt::LeftButton);
      }
      return;
    }
    auto* modal = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!modal || modal->objectName() != QLatin1String(dialogName)) return;
    dialog = modal;
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!handled) {
      handled = true;
      if (title) *title = dialog->windowTitle();
      if (filters) *filters = dialog->nameFilters();
      if (folder) *folder = dialog->directory().absolutePath();
      if (!type.isEmpty()) {
        // By keyboard, as a user picks it: the dialog hears of a type picked
        // so, not of one its program selects.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types->setFocus();
        while (types->currentText() != type && types->currentIndex() + 1 < types->count()) {
          QTest::keyClick(types, Qt::Key_Down);
        }
        QCOMPARE(dialog->selectedNameFilter(), type);
      }
    }
    // Each tick of ten: close an open completion list (it would take the
    // click for itself); cancel, or make sure the name box holds the path and
    // then press. The path goes only into a name box that has the focus:
    // without it the dialog keeps every folder that a half-entered path names
    // selected, and Open goes into the first of them. It is pasted whole:
    // typed key by key, each "/" would send the dialog off to that folder.
    // A dialog just made, or made again, may put a name of its own into the
    // box once its folder has loaded, after the path went in: enter it until
    // the box holds it, and only then press.
    if (presses++ % 10 != 0) return;
    if (QCompleter* completer = name->completer(); completer && completer->popup()->isVisible()) {
      completer->popup()->hide();
    }
    if (path.isEmpty()) {
      QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      return;
    }
    if (name->text() != path) {
      if (!name->hasFocus()) {
        dialog->activateWindow();
        name->setFocus();
        return;
      }
      QGuiApplication::clipboard()->setText(path);
      QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
      return;
    }
    QAbstractButton* accept = buttons->button(QDialogButtonBox::Open);
    if (!accept) accept = buttons->button(QDialogButtonBox::Save);
    // Queued: accepting may ask a question of its own (replace the file?),
    // which this tick, still running, could not answer.
    QTimer::singleShot(0, dialog, [accept, name] {
      if (accept->isEnabled()) {
        QTest::mouseClick(accept, Qt::LeftButton);
      } else {
        // The button stays disabled for names the folder view does not list
        // (a FIFO, say); Enter in the name box accepts them all the same.
        QTest::keyClick(name, Qt::Key_Return);
      }
    });
  });
  poll.start();
  // A button of the window, or a command of its menu.
  if (auto* action = window_->findChild<QAction*>(QString::fromLatin1(button))) {
    QVERIFY2(action->isEnabled(), button);
    action->trigger();
  } else {
    Click(button);
  }
  poll.stop();
  expecting_ = false;
  QVERIFY2(handled, dialogName);
  // A child of the window, made once and kept.
  QCOMPARE(dialog->parent(), window_.get());
  QCOMPARE(Find<QFileDialog>(dialogName), dialog);
  QVERIFY(!dialog->isVisible());
}

void WindowFixture::ExpectTexts(const QStringList& expected) const {
  for (const QString& e : expected) {
    const QByteArray control = e.section('=', 0, 0).toUtf8();
    QCOMPARE(Text(control.constData()), e.section('=', 1));
  }
}

void WindowFixture::InDialog(const std::function<void()>& trigger, const char* dialogName,
                             const std::function<void(QDialog*)>& act) {
  bool acted = false;
  const bool wasExpecting = expecting_;
  expecting_ = true;
  QTimer poll;
  poll.setInterval(20);
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (acted || !modal || modal->objectName() != QLatin1String(dialogName)) return;
    acted = true;
    poll.stop();
    // A tool dialog opens at once and fills in when its worker is done,
    // which on a loaded machine (or under the sanitizers) is later than the
    // moment it waits at opening: what a test reads or presses is the
    // result, as a user would wait for it.
    QTRY_VERIFY_WITH_TIMEOUT(!ToolDialogWorking(modal), kToolResultMs);
    act(modal);
    if (modal->isVisible()) modal->reject();
  });
  poll.start();
  trigger();
  poll.stop();
  expecting_ = wasExpecting;
  QVERIFY2(acted, dialogName);
}

bool WindowFixture::ToolDialogWorking(QDialog* d) {
  if (auto* a = qobject_cast<ui::AdviceDialog*>(d)) return a->Working();
  if (auto* r = qobject_cast<ui::ReportDialog*>(d)) return r->Working();
  return false;
}

void WindowFixture::ExportThrough(QDialog* report, const QString& path, const QString& filter) {
  auto* button = report->findChild<QPushButton*>(QStringLiteral("ReportExport"));
  QVERIFY(button);
  InDialog([button] { QTest::mouseClick(button, Qt::LeftButton); }, "ReportSaveDialog",
           [&](QDialog* d) {
             auto* dialog = qobject_cast<QFileDialog*>(d);
             QVERIFY(dialog);
             QCOMPARE(dialog->parent(), report);
             QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
             QCOMPARE(dialog->nameFilters(),
                      (QStringList{"PDF文件(*.pdf)", "CSV文件(*.csv)", "JSON文件(*.json)",
                                   "文本文件(*.txt)", "物料清单 CSV(*.bom.csv)"}));
             dialog->selectNameFilter(filter);
             QCOMPARE(dialog->selectedNameFilter(), filter);
             // A dialog just made may empty its name box once its folder has
             // loaded: enter the whole path, let the folder settle, and accept
             // only while the box still holds it.
             auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             QVERIFY(name);
             for (int i = 0; i < 40 && dialog->isVisible(); ++i) {
               if (name->text() != path) name->setText(path);
               QTest::qWait(50);
               if (name->text() == path) QMetaObject::invokeMethod(dialog, "accept");
             }
             QVERIFY(!dialog->isVisible());
           });
  // The export is made on a worker: done, or told, once the button is back.
  QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
}

void WindowFixture::DesignWithPicks() {
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "type:ROVC1Val:10"});
  Click("Calculate");
  Run({"type:RS1FinalVal:51", "pick:RS2FinalVal:4.7", "pick:RS3FinalVal:11", "pick:RS4FinalVal:120",
       "pick:RG1FinalVal:2", "pick:RG2FinalVal:5.1", "pick:ROVC2FinaVal:220"});
  Click("Reverse");
}

void WindowFixture::Shot(QWidget* w, const char* name) const {
  const QString dir = qEnvironmentVariable("UC3909_SHOT_DIR");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
  w->grab().save(QDir(dir).filePath(QStringLiteral("%1-scale%2.png").arg(name, scale)));
}

}  // namespace uitest
