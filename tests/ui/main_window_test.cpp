// Drives the real main window as a user does: keystrokes, pastes through the
// clipboard, picks from the open drop-down list, clicks on buttons and menu
// entries, the real file dialogs. Expected texts are written from the design,
// never computed by the code under test. Any modal box a test does not
// expect fails that test (and is closed so the run goes on).

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#ifndef Q_OS_WIN
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

#include "advisor/advisor.h"
#include "engine/engine.h"
#include "report/report.h"
#include "ui/main_window.h"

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

const char* const kResultLabels[] = {
    "VchInitVal",  "VocInitVal",  "VfInitVal",  "ItcInitVal",  "IoctInitVal",  "IbulkInitVal",
    "VchFinalPer", "VocFinalPer", "VfFinalPer", "ItcFinalPer", "IoctFinalPer", "IbulkFinalPer",
    "VchFinalVal", "VocFinalVal", "VfFinalVal", "ItcFinalVal", "IoctFinalVal", "IbulkFinalVal",
    "RPFinalVal",  "RHVal",       "RHFinalVal", "ROVC2Val",    "RS1Val",       "RS2Val",
    "RS3Val",      "RS4Val",      "RG1Val",     "RG2Val"};

// Outside Windows "*.*" would hide names without a dot.
// Where both file dialogs open.
#ifdef Q_OS_WIN
const QString kStartFolder = QStringLiteral("C:/");
#else
const QString kStartFolder = QDir::homePath();
#endif
#ifdef Q_OS_WIN
const QString kAllFiles = QStringLiteral("所有文件(*.*)");
#else
const QString kAllFiles = QStringLiteral("所有文件(*)");
#endif

const char* const kFinalLists[] = {"RS1FinalVal", "RS2FinalVal", "RS3FinalVal", "RS4FinalVal",
                                   "RG1FinalVal", "RG2FinalVal", "ROVC2FinaVal"};

struct SeenBox {
  bool seen = false;
  QString title;
  QString text;
  QString informative;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QString observed;  // a control's text while the box was open
};

// WCAG 2 contrast, written out here so the check does not trust the window.
double Lin(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Contrast(const QColor& a, const QColor& b) {
  auto lum = [](const QColor& c) {
    return 0.2126 * Lin(c.red()) + 0.7152 * Lin(c.green()) + 0.0722 * Lin(c.blue());
  };
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// What a control draws, read from its pixels: its face at `facePoint`, and
// the text's colour, taken as the pixel within `textBox` least like the face
// (a bold stroke has a solid core). Points are in the control's own
// coordinates; the grab is at the device's ratio.
struct Drawn {
  QColor face;
  QColor text;
};

Drawn Measure(QWidget* w, QPoint facePoint, QRect textBox) {
  const QImage img = w->grab().toImage();
  const qreal dpr = img.devicePixelRatio();
  const QColor face = img.pixelColor(int(facePoint.x() * dpr), int(facePoint.y() * dpr));
  QColor text = face;
  int farthest = -1;
  for (int y = int(textBox.top() * dpr); y < int((textBox.bottom() + 1) * dpr); ++y) {
    for (int x = int(textBox.left() * dpr); x < int((textBox.right() + 1) * dpr); ++x) {
      const QColor c = img.pixelColor(x, y);
      const int dr = c.red() - face.red(), dg = c.green() - face.green(),
                db = c.blue() - face.blue();
      if (dr * dr + dg * dg + db * db > farthest) {
        farthest = dr * dr + dg * dg + db * db;
        text = c;
      }
    }
  }
  return {face, text};
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void qtReportsOnlyRealChanges();
  void startUpState();
  void entryExamples_data();
  void entryExamples();
  void rejectedEntryIsMarkedUntilValid();
  void rejectedEntryBlocksItsCommand();
  void finalStageTabOrder();
  void completionListClosesWithTheDialog();
  void aPickRunsOnlyThePickHandling_data();
  void aPickRunsOnlyThePickHandling();
  void wholeDesignRoad();
  void refusals_data();
  void refusals();
  void cancelledDialogsChangeNothing();
  void badFileImportsNothing();
  void failedSaveIsTold_data();
  void failedSaveIsTold();
  void usageBox();
  void enterAndEscPressCalculate();
  void everyTextReadsAndFits();
  void backgroundPicture();
  void accessibleNamesAndTabOrder();
  void toolsFollowTheStages();
  void adviceAppliesAndBackCalculates();
  void adviceClosedChangesNothing();
  void reportShowsTheDesign();
  void reportExports_data();
  void reportExports();
  void failedReportExportIsTold();
  void disabledControlsLookGreyed_data();
  void disabledControlsLookGreyed();
  void listsTakeTextAsTyped_data();
  void listsTakeTextAsTyped();
  // Last: ending the event loop leaves Qt refusing further nested loops.
  void closingEndsTheEventLoop();

 private:
  template <typename T>
  T* Find(const char* name) const;
  QString Text(const char* name) const;
  void Run(const QStringList& actions);
  void Pick(const char* list, const QString& item);
  void Focus(QWidget* w);
  void Type(const char* control, const QString& text);
  void Paste(const char* control, const QString& text);
  void Click(const char* button);
  void CheckStage(bool final) const;
  void ExpectTexts(const QStringList& expected) const;
  SeenBox ExpectBox(const std::function<void()>& trigger, const char* observe = nullptr);
  void ThroughDialog(const char* button, const char* dialogName, const QString& path,
                     QString* title = nullptr, QStringList* filters = nullptr,
                     QString* folder = nullptr);
  void InDialog(const std::function<void()>& trigger, const char* dialogName,
                const std::function<void(QDialog*)>& act);
  void ExportThrough(QDialog* report, const QString& path, const QString& filter);
  void DesignWithPicks();
  void Shot(QWidget* w, const char* name) const;

  std::unique_ptr<ui::MainWindow> window_;
  QTimer watchdog_;
  bool expecting_ = false;
  QStringList unexpected_;
};

template <typename T>
T* MainWindowTest::Find(const char* name) const {
  T* w = window_->findChild<T*>(QString::fromUtf8(name));
  if (!w) qFatal("no control %s of the expected class", name);
  return w;
}

QString MainWindowTest::Text(const char* name) const {
  QWidget* w = Find<QWidget>(name);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return QStringLiteral("<no text>");
}

void MainWindowTest::initTestCase() {
  // The dialogs are Qt's own on every desktop, so the tests can drive them.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void MainWindowTest::init() {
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

void MainWindowTest::cleanup() {
  watchdog_.stop();
  window_.reset();
  QVERIFY2(unexpected_.isEmpty(),
           qPrintable(QStringLiteral("unexpected modal box: ") + unexpected_.join(" | ")));
}

void MainWindowTest::Focus(QWidget* w) {
  // After a dialog the window must be active again before it takes focus.
  if (!w->window()->isActiveWindow()) {
    w->window()->activateWindow();
    QTRY_VERIFY(w->window()->isActiveWindow());
  }
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
  QTRY_VERIFY(w->hasFocus());
}

void MainWindowTest::Type(const char* control, const QString& text) {
  QWidget* w = Find<QWidget>(control);
  Focus(w);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) {
    QTest::keyClick(w, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(w, text);
  }
}

void MainWindowTest::Paste(const char* control, const QString& text) {
  QWidget* w = Find<QWidget>(control);
  Focus(w);
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

void MainWindowTest::Pick(const char* list, const QString& item) {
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

void MainWindowTest::Click(const char* button) {
  auto* b = Find<QPushButton>(button);
  QVERIFY2(b->isEnabled(), button);
  QTest::mouseClick(b, Qt::LeftButton);
}

// "verb:control:text" steps: pick, type, paste, ime (an input method's
// commit), append (End then type).
void MainWindowTest::Run(const QStringList& actions) {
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
    } else {
      QFAIL(qPrintable("unknown step " + a));
    }
  }
}

void MainWindowTest::CheckStage(bool final) const {
  for (const StageExpectation& e : kStages) {
    QWidget* w = Find<QWidget>(e.control);
    const bool enabled = final ? e.finalEnabled : e.initEnabled;
    const int opaque = final ? e.finalOpaque : e.initOpaque;
    QVERIFY2(w->isEnabled() == enabled, e.control);
    if (opaque >= 0) QVERIFY2(w->autoFillBackground() == (opaque == 1), e.control);
  }
}

SeenBox MainWindowTest::ExpectBox(const std::function<void()>& trigger, const char* observe) {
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

// Presses `button`, waits for the named file dialog, records how it was
// set up, types `path` into its file name box and accepts it (or cancels
// when `path` is empty).
void MainWindowTest::ThroughDialog(const char* button, const char* dialogName, const QString& path,
                                   QString* title, QStringList* filters, QString* folder) {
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
  Click(button);
  poll.stop();
  expecting_ = false;
  QVERIFY2(handled, dialogName);
  // A child of the window, made once and kept.
  QCOMPARE(dialog->parent(), window_.get());
  QCOMPARE(Find<QFileDialog>(dialogName), dialog);
  QVERIFY(!dialog->isVisible());
}

// Each "control=text" names a control and the text it must show.
void MainWindowTest::ExpectTexts(const QStringList& expected) const {
  for (const QString& e : expected) {
    const QByteArray control = e.section('=', 0, 0).toUtf8();
    QCOMPARE(Text(control.constData()), e.section('=', 1));
  }
}

// ---------------------------------------------------------------------------

// The entry handling relies on Qt reporting a text change only when the text
// really differs, for typed and for code-set text alike.
void MainWindowTest::qtReportsOnlyRealChanges() {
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

void MainWindowTest::startUpState() {
  QCOMPARE(window_->windowTitle(), QStringLiteral("UC3909参数设计"));
  QWidget* client = window_->centralWidget();
  QCOMPARE(client->size(), QSize(831, 657));
  // In proportion at any scale factor (the suite also runs at 2): the client
  // area is 831 x 657 device-independent pixels, drawn at the device's ratio.
  QCOMPARE(client->grab().size(), (QSizeF(831, 657) * client->devicePixelRatioF()).toSize());
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY((window_->windowFlags() & Qt::WindowType_Mask) == Qt::Tool);

  QCOMPARE(Text("UNIT(3)"), QStringLiteral("AH"));
  QCOMPARE(Text("UNIT(2)"), QStringLiteral("V"));
  for (const char* name :
       {"VBatParaCom", "AHBatParaCom", "RSETVal", "RSVal", "RPVal", "ROVC1Val", "VchInitPer",
        "VocInitPer", "VfInitPer", "ItcInitPer", "IoctInitPer", "IbulkInitPer"}) {
    QVERIFY2(Text(name) == QStringLiteral("输入"), name);
  }
  for (const char* name : kFinalLists) QVERIFY2(Text(name).isEmpty(), name);
  for (const char* name : kResultLabels) QVERIFY2(Text(name).trimmed().isEmpty(), name);

  // List contents, from the standard value table and the fixed lists.
  auto items = [this](const char* name) {
    QStringList texts;
    auto* c = Find<QComboBox>(name);
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    return texts;
  };
  QCOMPARE(items("VBatParaCom"), (QStringList{"6", "12", "24", "48", "76"}));
  QCOMPARE(items("AHBatParaCom"), (QStringList{"6", "12", "24", "48"}));
  QCOMPARE(items("RSETVal"), QStringList{"11.5"});
  QCOMPARE(items("RSVal"), QStringList{"0.1"});
  for (const char* name : {"RPVal", "ROVC1Val", "RS1FinalVal", "RS2FinalVal", "RS3FinalVal",
                           "RS4FinalVal", "RG1FinalVal", "RG2FinalVal", "ROVC2FinaVal"}) {
    const QStringList t = items(name);
    QCOMPARE(t.size(), 58);
    QCOMPARE(t[0], QStringLiteral("1"));
    QCOMPARE(t[3], QStringLiteral("4.7"));
    QCOMPARE(t[11], QStringLiteral("11.5"));
    QCOMPARE(t[12], QStringLiteral("12"));
    QCOMPARE(t[54], QStringLiteral("681"));
    QCOMPARE(t[57], QStringLiteral("910"));
    QCOMPARE(Find<QComboBox>(name)->insertPolicy(), QComboBox::NoInsert);
  }
  CheckStage(false);
  QVERIFY(!Find<QPushButton>("SaveFinal")->isEnabled());

  // The public shape: classes and menu actions by name.
  for (const char* f : {"Frame1", "Frame3", "Frame4", "Frame5", "Frame6", "Frame7", "Frame8",
                        "Frame9", "CharParaInit", "CharParaFina"}) {
    Find<QGroupBox>(f);
  }
  for (const char* l : {"Image1", "Label19", "UNIT(27)", "Label6(10)", "Label4(4)", "RS1Final"}) {
    Find<QLabel>(l);
  }
  for (const char* l : {"Line1", "Line2", "Line3"}) Find<QFrame>(l);
  QCOMPARE(Find<QAction>("Help")->text(), QStringLiteral("使用说明"));
  QCOMPARE(Find<QAction>("End")->text(), QStringLiteral("退出"));
  // The two commands, then the "工具" menu.
  const QList<QAction*> bar = window_->menuBar()->actions();
  QCOMPARE(bar.size(), 3);
  QCOMPARE(bar[0], Find<QAction>("Help"));
  QCOMPARE(bar[1], Find<QAction>("End"));
  QCOMPARE(bar[2], Find<QMenu>("Tools")->menuAction());
  QCOMPARE(Find<QGroupBox>("CharParaInit")->geometry(), QRect(216, 88, 249, 257));
  QCOMPARE(Find<QWidget>("ROVC2FinaVal")->geometry(), QRect(168, 56, 89, 27));
}

void MainWindowTest::entryExamples_data() {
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

void MainWindowTest::entryExamples() {
  QFETCH(QStringList, steps);
  QFETCH(QStringList, expected);
  Run(steps);
  ExpectTexts(expected);
}

void MainWindowTest::rejectedEntryIsMarkedUntilValid() {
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
void MainWindowTest::rejectedEntryBlocksItsCommand() {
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

// In FinalStage the picks come in the order a user makes them, then 反推.
void MainWindowTest::finalStageTabOrder() {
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

// The file name box's completion list belongs to the dialog: accepting with
// Enter while it shows must not leave it over the main window.
void MainWindowTest::completionListClosesWithTheDialog() {
  QTemporaryDir dir;
  for (const char* name : {"design.txt", "design.txt.bak"}) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n");
  }
  QCompleter* completer = nullptr;
  bool typed = false;
  expecting_ = true;
  QTimer poll;
  poll.setInterval(20);
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || typed) return;
    typed = true;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setFocus();
    QGuiApplication::clipboard()->setText(dir.filePath("design.tx"));
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QTimer::singleShot(0, dialog, [&completer, name] {
      QTest::keyClick(name, Qt::Key_T);  // completes to both files
      completer = name->completer();
      QTRY_VERIFY_WITH_TIMEOUT(completer->popup()->isVisible(), 5000);
      QTest::keyClick(completer->popup(), Qt::Key_Return);
      if (QApplication::activeModalWidget()) QTest::keyClick(name, Qt::Key_Return);
    });
  });
  poll.start();
  Click("ImportInit");
  poll.stop();
  expecting_ = false;
  QVERIFY(completer);
  QVERIFY(!completer->popup()->isVisible());
  QVERIFY(!QApplication::activePopupWidget());
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("12"));  // the file was imported
}

// A pick changes the list's text and then reports the pick; only the pick's
// handling may run, once, whichever gesture picked.
void MainWindowTest::aPickRunsOnlyThePickHandling_data() {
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

void MainWindowTest::aPickRunsOnlyThePickHandling() {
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

void MainWindowTest::wholeDesignRoad() {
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
  QCOMPARE(folder, kStartFolder);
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
  QCOMPARE(folder, kStartFolder);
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

void MainWindowTest::refusals_data() {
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
void MainWindowTest::refusals() {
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

void MainWindowTest::cancelledDialogsChangeNothing() {
  QTemporaryDir dir;
  Run({"pick:VBatParaCom:12"});
  ThroughDialog("ImportInit", "ImportDialog", QString());
  QCOMPARE(Text("VchInitPer"), QStringLiteral("85"));
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("12"));
  CheckStage(false);

  Run({"pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5", "pick:RSVal:0.1",
       "pick:ROVC1Val:10"});
  Click("Calculate");
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
  Click("Reverse");
  QDir::setCurrent(dir.path());
  ThroughDialog("SaveFinal", "SaveDialog", QString());
  QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  CheckStage(true);
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
}

void MainWindowTest::badFileImportsNothing() {
  QTemporaryDir dir;
  const QByteArray good =
      "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n48\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n";
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  // clang-format off
  const Case cases[] = {
    {"thirteen.txt", good + "\r\n",                                          "应为12行，实有13行"},
    {"empty.txt",    QByteArray(),                                           "应为12行，实有0行"},
    {"word.txt",     QByteArray(good).replace("117", "abc"),                 "第3行：不是数值"},
    {"capacity.txt", QByteArray(good).replace("\r\n12\r\n", "\r\n40000\r\n"), "第8行：超出范围"},
    {"big.txt",      good + QByteArray(64 * 1024, ' '),                      "文件过大"},
  };
  // clang-format on
  Run({"pick:VBatParaCom:24"});
  auto importRefused = [&](const QString& path, const char* reason) {
    const SeenBox box = ExpectBox([&] { ThroughDialog("ImportInit", "ImportDialog", path); });
    QVERIFY2(box.seen, qPrintable(path));
    QCOMPARE(box.title, QStringLiteral("错误提示"));
    QCOMPARE(box.text, QStringLiteral("注意：无法导入该文件"));
    QCOMPARE(box.informative, QString::fromUtf8(reason));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, 1);
    QVERIFY2(Text("VBatParaCom") == QStringLiteral("24"), qPrintable(path));
    QVERIFY2(Text("VchInitVal") == QStringLiteral("20.4"), qPrintable(path));
    QVERIFY2(Text("RSETVal") == QStringLiteral("输入"), qPrintable(path));
    QCOMPARE(window_->state().pVRALV, std::int16_t{24});
  };
  for (const Case& c : cases) {
    QFile f(dir.filePath(c.name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    importRefused(f.fileName(), c.reason);
  }
#ifndef Q_OS_WIN
  // A FIFO with no writer: refused at once instead of waiting for ever.
  const QString fifo = dir.filePath("fifo");
  QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  importRefused(fifo, "不是普通文件");
#endif

  // And the good file goes through: a line 1 of 85.6 shows as 86.
  QFile f(dir.filePath("good.txt"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(good).replace("85\r\n", " 85.6 \r\n").replace("0.1\r\n", ".1\r\n"));
  f.close();
  ThroughDialog("ImportInit", "ImportDialog", f.fileName());
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("48"));
  QCOMPARE(Text("VchInitPer"), QStringLiteral("86"));
  QCOMPARE(Text("VchInitVal"), QStringLiteral("41.3"));  // 48 x 86 / 100
  QCOMPARE(Text("RSVal"), QStringLiteral("0.1"));
}

// A save that fails says so and why, and leaves the old file as it was.
void MainWindowTest::failedSaveIsTold_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("reason");
  QTest::newRow("folder is a file") << "notafolder"
                                    << "文件夹不存在";
  QTest::newRow("read-only folder") << "readonly"
                                    << "没有写入该位置的权限";
  QTest::newRow("full disk") << "full"
                             << "磁盘已满";
}

void MainWindowTest::failedSaveIsTold() {
  QFETCH(QString, how);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QByteArray old = "old design\r\n";
  QString target = dir.filePath("design.txt");
  if (how == "notafolder") {
    target = dir.filePath("design.txt/design.txt");
  } else {
    // A filesystem of this test's own, mounted over the folder: read-only,
    // or 64 KiB filled to the last byte. Needs root and a mount namespace.
#ifdef Q_OS_WIN
    QSKIP("a filesystem of the test's own is mounted with Linux calls");
#else
    if (geteuid() != 0) QSKIP("mounting a filesystem needs root");
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      QSKIP("no mount namespace of this test's own here (a container or a chroot)");
    }
    const QByteArray folder = QFile::encodeName(dir.path());
    QCOMPARE(mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0755"), 0);
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
    if (how == "readonly") {
      QCOMPARE(mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
      std::FILE* filler = std::fopen(QFile::encodeName(dir.filePath("filler")).constData(), "wb");
      QVERIFY(filler);
      std::setvbuf(filler, nullptr, _IONBF, 0);
      while (std::fputc('f', filler) != EOF) {
      }
      std::fclose(filler);
    }
#endif
  }
  if (how == "notafolder") {
    QFile f(dir.filePath("design.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
  }
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10"});
  Click("Calculate");
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
  Click("Reverse");
  const SeenBox box = ExpectBox([&] { ThroughDialog("SaveFinal", "SaveDialog", target); });
#ifndef Q_OS_WIN
  if (how != "notafolder") umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
#endif
  QVERIFY(box.seen);
  QCOMPARE(box.title, QStringLiteral("错误提示"));
  QCOMPARE(box.text, QStringLiteral("注意：无法保存到该文件，原有文件未被改动"));
  QCOMPARE(box.informative, reason);
  QCOMPARE(box.icon, QMessageBox::Warning);
  QCOMPARE(box.buttons, 1);
  if (how == "notafolder") {
    QFile f(dir.filePath("design.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
  }
  CheckStage(true);
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
}

void MainWindowTest::usageBox() {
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

void MainWindowTest::enterAndEscPressCalculate() {
  // With no battery chosen, 计算 refuses: its box proves it was pressed.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QWidget* field = Find<QWidget>("VchInitPer");
    Focus(field);
    const SeenBox box = ExpectBox([&] { QTest::keyClick(field, key); });
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("注意：你输入的充电参数为0"));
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

// Once the event loop has been told to end, Qt runs no further nested loop in
// this process, so one way of ending is checked here (closing by the
// platform's means, the one a tool window would otherwise ignore); the
// end-to-end test checks both ways on the real program.
void MainWindowTest::closingEndsTheEventLoop() {
  QEventLoop loop;
  QTimer::singleShot(0, this, [&] { window_->close(); });
  QTimer::singleShot(5000, &loop, [&] { loop.exit(99); });
  QCOMPARE(loop.exec(), 0);
}

// Every enabled text against what is behind it, in both stages (a disabled
// control is greyed instead: WCAG 2 exempts inactive controls from the
// contrast floor, and disabledControlsLookGreyed checks that look); and no
// caption wider than its box, enabled or not.
void MainWindowTest::everyTextReadsAndFits() {
  auto check = [this] {
    const QList<QWidget*> all = window_->centralWidget()->findChildren<QWidget*>();
    int checked = 0;
    for (QWidget* w : all) {
      if (w->objectName().isEmpty() || w->objectName() == "Image1" || w->objectName() == "Label19")
        continue;
      const QPalette::ColorGroup g = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
      const QPalette p = w->palette();
      QColor back;
      QColor text;
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
        back = p.color(g, QPalette::Base);
        text = p.color(g, QPalette::Text);
      } else if (qobject_cast<QPushButton*>(w)) {
        back = p.color(g, QPalette::Button);
        text = p.color(g, QPalette::ButtonText);
        // The style sheet paints the palette's back colour.
        const QImage img = w->grab().toImage();
        QCOMPARE(img.pixelColor(img.width() / 2, 4).rgb(), back.rgb());
      } else if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)) {
        QWidget* filler = w;
        while (filler && !filler->autoFillBackground()) filler = filler->parentWidget();
        QVERIFY(filler);
        back = filler->palette().color(g, QPalette::Window);
        text = p.color(g, QPalette::WindowText);
      } else {
        continue;
      }
      ++checked;
      QVERIFY2(!w->isEnabled() || Contrast(text, back) >= 4.5,
               qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                              .arg(w->objectName(), text.name(), back.name())
                              .arg(Contrast(text, back))));
      if (auto* l = qobject_cast<QLabel*>(w)) {
        const int room =
            l->contentsRect().width() - ((l->alignment() & Qt::AlignLeft) ? l->indent() : 0);
        QVERIFY2(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= room,
                 qPrintable(l->objectName()));
        QVERIFY(l->font().bold());
      }
      if (auto* b = qobject_cast<QPushButton*>(w)) {
        QVERIFY(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 8 <= b->width());
      }
    }
    QVERIFY(checked > 100);
  };
  // Start-up, then FinalStage with results shown, then back.
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10"});
  check();
  Click("Calculate");
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:910").arg(l)});
  Click("Reverse");
  check();
  Click("Adjust");
  check();

  // Fonts: bold, at the layout's sizes (14.25 pt, 15 pt, 26.25 pt at 96 dpi).
  QCOMPARE(Find<QLabel>("VchInit")->font().pixelSize(), 19);
  QCOMPARE(Find<QPushButton>("Calculate")->font().pixelSize(), 20);
  QCOMPARE(Find<QLabel>("Label19")->font().pixelSize(), 35);
  QVERIFY(QFontInfo(Find<QLabel>("VchInit")->font()).family().contains("CJK") ||
          QFontInfo(Find<QLabel>("VchInit")->font()).family().contains("宋"));
}

void MainWindowTest::backgroundPicture() {
  auto* picture = Find<QLabel>("Image1");
  QCOMPARE(picture->geometry(), QRect(0, 0, 882, 709));
  // What the picture draws, at the device's ratio: the whole 882 x 709 at any
  // scale factor, and a picture, not the client area's plain back.
  const QPixmap drawn = picture->grab();
  QCOMPARE(drawn.deviceIndependentSize().toSize(), QSize(882, 709));
  QCOMPARE(drawn.devicePixelRatio(), picture->devicePixelRatioF());
  const QImage img = drawn.toImage();
  QVERIFY(img.pixelColor(0, 0) != window_->centralWidget()->palette().color(QPalette::Window));
  // Light enough for dark text anywhere on it (sampled every 5 pixels).
  const QColor windowText = QApplication::palette().color(QPalette::WindowText);
  for (int y = 0; y < img.height(); y += 5) {
    for (int x = 0; x < img.width(); x += 5) {
      QVERIFY2(
          Contrast(windowText, img.pixelColor(x, y)) >= 4.5,
          qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(img.pixelColor(x, y).name())));
    }
  }
  QCOMPARE(picture->parentWidget(), window_->centralWidget());  // cut off by the client area
  // Beneath everything: the first child in stacking order.
  QCOMPARE(window_->centralWidget()->children().indexOf(picture), 0);
  // The banner sits on the picture: its text must read on every pixel.
  auto* banner = Find<QLabel>("Label19");
  QVERIFY(!banner->autoFillBackground());
  QVERIFY(banner->width() >= QFontMetrics(banner->font()).horizontalAdvance(banner->text()));
  const QColor text = banner->palette().color(QPalette::WindowText);
  const qreal dpr = drawn.devicePixelRatio();
  double worst = 21;
  for (int y = banner->y(); y < banner->y() + banner->height(); ++y) {
    for (int x = banner->x(); x < banner->x() + banner->width(); ++x) {
      worst = std::min(worst, Contrast(text, img.pixelColor(int(x * dpr), int(y * dpr))));
    }
  }
  QVERIFY2(worst >= 4.5, qPrintable(QString::number(worst)));
}

void MainWindowTest::accessibleNamesAndTabOrder() {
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

// ---- the "工具" menu ------------------------------------------------------

// Runs `trigger`, which opens the modal dialog named `dialogName`; once it
// shows, `act` runs on it inside the dialog's own event loop, and the dialog
// is closed afterwards unless `act` closed it.
void MainWindowTest::InDialog(const std::function<void()>& trigger, const char* dialogName,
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
    act(modal);
    if (modal->isVisible()) modal->reject();
  });
  poll.start();
  trigger();
  poll.stop();
  expecting_ = wasExpecting;
  QVERIFY2(acted, dialogName);
}

// In the open report dialog: "导出…", the file type, the name, accepted.
void MainWindowTest::ExportThrough(QDialog* report, const QString& path, const QString& filter) {
  auto* button = report->findChild<QPushButton*>(QStringLiteral("ReportExport"));
  QVERIFY(button);
  InDialog([button] { QTest::mouseClick(button, Qt::LeftButton); }, "ReportSaveDialog",
           [&](QDialog* d) {
             auto* dialog = qobject_cast<QFileDialog*>(d);
             QVERIFY(dialog);
             QCOMPARE(dialog->parent(), report);
             QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
             QCOMPARE(dialog->nameFilters(),
                      (QStringList{"PDF文件(*.pdf)", "CSV文件(*.csv)", "文本文件(*.txt)"}));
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
}

// The design of wholeDesignRoad, back-calculated: RS1 51, RS2 4.7, RS3 11,
// RS4 120, RG1 2, RG2 5.1, ROVC2 220 (Vf = 2.3 x 66.7 / 11 = 13.94636 V).
void MainWindowTest::DesignWithPicks() {
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "type:ROVC1Val:10"});
  Click("Calculate");
  Run({"type:RS1FinalVal:51", "pick:RS2FinalVal:4.7", "pick:RS3FinalVal:11", "pick:RS4FinalVal:120",
       "pick:RG1FinalVal:2", "pick:RG2FinalVal:5.1", "pick:ROVC2FinaVal:220"});
  Click("Reverse");
}

// With UC3909_SHOT_DIR set, a picture of the widget for a person to look at.
void MainWindowTest::Shot(QWidget* w, const char* name) const {
  const QString dir = qEnvironmentVariable("UC3909_SHOT_DIR");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
  w->grab().save(QDir(dir).filePath(QStringLiteral("%1-scale%2.png").arg(name, scale)));
}

void MainWindowTest::toolsFollowTheStages() {
  auto* tools = Find<QMenu>("Tools");
  QCOMPARE(tools->title(), QStringLiteral("工具"));
  QCOMPARE(tools->actions(), (QList<QAction*>{Find<QAction>("Advise"), Find<QAction>("Report")}));
  QCOMPARE(Find<QAction>("Advise")->text(), QStringLiteral("推荐标准值…"));
  QCOMPARE(Find<QAction>("Report")->text(), QStringLiteral("设计报告…"));

  // After each step: "推荐标准值…" enabled, "设计报告…" enabled (as 保存 is).
  struct Step {
    const char* what;
    std::function<void()> run;
    bool advise;
    bool report;
  };
  const QStringList inputs{"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10",
                           "pick:RSETVal:11.5",   "pick:RSVal:0.1",       "type:ROVC1Val:10"};
  // clang-format off
  const Step steps[] = {
    {"start-up",              [] {},                                          false, false},
    {"inputs entered",        [&] { Run(inputs); },                           false, false},
    {"计算",                  [&] { Click("Calculate"); },                    true,  false},
    {"picks entered",         [&] { for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)}); }, true, false},
    {"反推",                  [&] { Click("Reverse"); },                      true,  true},
    {"调整",                  [&] { Click("Adjust"); },                       false, false},
    {"计算 again",            [&] { Click("Calculate"); },                    true,  false},
    {"反推 again",            [&] { Click("Reverse"); },                      true,  true},
  };
  // clang-format on
  for (const Step& step : steps) {
    step.run();
    QVERIFY2(Find<QAction>("Advise")->isEnabled() == step.advise, step.what);
    QVERIFY2(Find<QAction>("Report")->isEnabled() == step.report, step.what);
    QVERIFY2(Find<QAction>("Report")->isEnabled() == Find<QPushButton>("SaveFinal")->isEnabled(),
             step.what);
  }
}

void MainWindowTest::adviceAppliesAndBackCalculates() {
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "type:ROVC1Val:10"});
  Click("Calculate");
  const engine::DesignState calculated = window_->state();
  using advisor::Series;
  const double free = std::numeric_limits<double>::infinity();
  const auto best = advisor::BestDividers(calculated, Series::Table, 5, 0.25);
  const auto bestFree = advisor::BestDividers(calculated, Series::Table, 5, free);
  const auto bestE24 = advisor::BestDividers(calculated, Series::E24, 5, 0.25);
  const auto gains = advisor::BestGains(calculated, Series::Table, 1);
  const auto overcharge = advisor::BestOvercharge(calculated, Series::Table, 1);
  QCOMPARE(best.size(), std::size_t{5});
  QVERIFY(!gains.empty() && !overcharge.empty());
  const auto general = [](double v) { return QString::fromStdString(engine::FormatGeneral(v)); };
  const auto firstRow = [&](QTableWidget* table) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << table->item(0, c)->text();
    return cells;
  };
  const auto resistors = [&](const advisor::DividerChoice& d) {
    return QStringList{general(d.rs1), general(d.rs2), general(d.rs3), general(d.rs4)};
  };

  QDialog* seen = nullptr;
  InDialog(
      [this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
      [&](QDialog* d) {
        seen = d;
        QCOMPARE(d->parent(), window_.get());
        auto* series = d->findChild<QComboBox*>(QStringLiteral("AdviceSeries"));
        auto* keep = d->findChild<QCheckBox*>(QStringLiteral("AdviceKeepRP"));
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("AdviceTable"));
        auto* apply = d->findChild<QPushButton*>(QStringLiteral("AdviceApply"));
        QVERIFY(series && keep && table && apply);
        QCOMPARE(series->count(), 3);
        QCOMPARE((QStringList{series->itemText(0), series->itemText(1), series->itemText(2)}),
                 (QStringList{"标准值表", "E24", "E96"}));
        QCOMPARE(series->currentIndex(), 0);
        QCOMPARE(keep->text(), QStringLiteral("保持RS3//RS4接近输入值 (±25%)"));
        QVERIFY(keep->isChecked());
        QCOMPARE(apply->text(), QStringLiteral("采用"));
        QVERIFY(apply->isDefault());
        for (QWidget* w : std::initializer_list<QWidget*>{series, keep, table, apply}) {
          QVERIFY2(w->accessibleName().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
                   qPrintable(w->objectName()));
        }
        // Five choices, best first and selected; each row's values as the
        // advisor gives them.
        QCOMPARE(table->rowCount(), 5);
        for (int r = 0; r < 5; ++r) {
          const auto& b = best[static_cast<std::size_t>(r)];
          QCOMPARE(table->item(r, 0)->text(), general(b.rs1));
          QCOMPARE(table->item(r, 3)->text(), general(b.rs4));
        }
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows().front().row(), 0);
        // The beneath labels name the best gain and over-charge values.
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("AdviceGain"))
                    ->text()
                    .contains(QStringLiteral("RG1 %1 kΩ，RG2 %2 kΩ")
                                  .arg(general(gains[0].rg1), general(gains[0].rg2))));
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("AdviceOvercharge"))
                    ->text()
                    .contains(QStringLiteral("ROVC2 %1 kΩ").arg(general(overcharge[0].rovc2))));
        for (QLabel* l : d->findChildren<QLabel*>()) {
          QVERIFY2(
              QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width(),
              qPrintable(l->text()));
        }
        QVERIFY(QFontMetrics(keep->font()).horizontalAdvance(keep->text()) < keep->width());
        Shot(d, "advice");

        // Recomputed when the box or the series changes.
        keep->setChecked(false);
        QCOMPARE(firstRow(table), resistors(bestFree[0]));
        keep->setChecked(true);
        series->setCurrentIndex(1);
        QCOMPARE(firstRow(table), resistors(bestE24[0]));
        series->setCurrentIndex(0);
        QCOMPARE(firstRow(table), resistors(best[0]));

        // The second choice, taken with Enter.
        table->selectRow(1);
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(!d->isVisible());
      });

  // The seven lists hold the choices in general form ...
  const advisor::DividerChoice& taken = best[1];
  ExpectTexts({"RS1FinalVal=" + general(taken.rs1), "RS2FinalVal=" + general(taken.rs2),
               "RS3FinalVal=" + general(taken.rs3), "RS4FinalVal=" + general(taken.rs4),
               "RG1FinalVal=" + general(gains[0].rg1), "RG2FinalVal=" + general(gains[0].rg2),
               "ROVC2FinaVal=" + general(overcharge[0].rovc2)});
  // ... and the labels show what "反推" on those values shows.
  engine::DesignState expected = calculated;
  using engine::Input;
  for (auto [input, value] : {std::pair{Input::FRS1, taken.rs1},
                              {Input::FRS2, taken.rs2},
                              {Input::FRS3, taken.rs3},
                              {Input::FRS4, taken.rs4},
                              {Input::FRG1, gains[0].rg1},
                              {Input::FRG2, gains[0].rg2},
                              {Input::FROVC2, overcharge[0].rovc2}}) {
    QVERIFY(engine::SetInput(expected, input, value));
  }
  const engine::Outcome reverse = engine::Reverse(expected);
  QVERIFY(!reverse.refusal);
  QVERIFY(!reverse.updates.empty());
  for (const engine::DisplayUpdate& u : reverse.updates) {
    QCOMPARE(Text(u.display.c_str()), QString::fromStdString(u.text));
  }
  QVERIFY(window_->state() == expected);
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
  QVERIFY(Find<QAction>("Report")->isEnabled());
  CheckStage(true);

  // Made once and kept.
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
           [&](QDialog* d) { QCOMPARE(d, seen); });
  QCOMPARE(window_->findChildren<QDialog*>(QStringLiteral("AdviceDialog")).size(), 1);
}

void MainWindowTest::adviceClosedChangesNothing() {
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "type:ROVC1Val:10"});
  Click("Calculate");
  const engine::DesignState before = window_->state();
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
           [](QDialog* d) {
             QTest::keyClick(d->findChild<QTableWidget*>(QStringLiteral("AdviceTable")),
                             Qt::Key_Escape);
             QVERIFY(!d->isVisible());
           });
  for (const char* name : kFinalLists) QVERIFY2(Text(name).isEmpty(), name);
  QVERIFY(window_->state() == before);
  QVERIFY(!Find<QPushButton>("SaveFinal")->isEnabled());
}

void MainWindowTest::reportShowsTheDesign() {
  DesignWithPicks();
  const engine::DesignState s = window_->state();
  const auto text = [&s](double resistor) {
    advisor::Tolerances t;
    t.resistor = resistor;
    return QString::fromStdString(report::Text(report::Build(s, t)));
  };
  InDialog(
      [this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
      [&](QDialog* d) {
        QCOMPARE(d->parent(), window_.get());
        auto* tolerance = d->findChild<QComboBox*>(QStringLiteral("ReportTolerance"));
        auto* view = d->findChild<QPlainTextEdit*>(QStringLiteral("ReportView"));
        auto* chart = d->findChild<QWidget*>(QStringLiteral("ChargeChart"));
        auto* exportButton = d->findChild<QPushButton*>(QStringLiteral("ReportExport"));
        QVERIFY(tolerance && view && chart && exportButton);
        QStringList items;
        for (int i = 0; i < tolerance->count(); ++i) items << tolerance->itemText(i);
        QCOMPARE(items, (QStringList{"0.1%", "0.5%", "1%", "2%", "5%"}));
        QCOMPARE(tolerance->currentText(), QStringLiteral("1%"));
        QVERIFY(view->isReadOnly());
        QCOMPARE(view->toPlainText(), text(0.01));
        QVERIFY(view->toPlainText().contains(QStringLiteral("13.94636")));  // Vf, by hand
        QCOMPARE(QString(chart->metaObject()->className()), QStringLiteral("ui::ChargeChart"));
        QVERIFY(chart->isVisible() && chart->width() > 300 && chart->height() > 300);
        for (QWidget* w : std::initializer_list<QWidget*>{tolerance, view, chart, exportButton}) {
          QVERIFY2(w->accessibleName().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
                   qPrintable(w->objectName()));
        }
        QVERIFY(QFontMetrics(exportButton->font()).horizontalAdvance(exportButton->text()) <
                exportButton->width());
        Shot(d, "report");
        Shot(chart, "chart");
        tolerance->setCurrentIndex(0);
        QCOMPARE(view->toPlainText(), text(0.001));
        QVERIFY(view->toPlainText().contains(QStringLiteral("容差：电阻 ±0.1%")));
      });
}

void MainWindowTest::reportExports_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("kind");
  // clang-format off
  QTest::newRow("PDF chosen, no suffix typed")   << "design"    << "PDF文件(*.pdf)"  << "design.pdf" << "pdf";
  QTest::newRow("CSV chosen, no suffix typed")   << "design"    << "CSV文件(*.csv)"  << "design.csv" << "csv";
  QTest::newRow("text chosen, no suffix typed")  << "notes"     << "文本文件(*.txt)" << "notes.txt"  << "txt";
  QTest::newRow("a typed .csv wins over PDF")    << "table.csv" << "PDF文件(*.pdf)"  << "table.csv"  << "csv";
  QTest::newRow("a typed .PDF wins over text")   << "out.PDF"   << "文本文件(*.txt)" << "out.PDF"    << "pdf";
  // clang-format on
}

void MainWindowTest::reportExports() {
  QFETCH(QString, typed);
  QFETCH(QString, filter);
  QFETCH(QString, file);
  QFETCH(QString, kind);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  DesignWithPicks();
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [&](QDialog* d) { ExportThrough(d, dir.filePath(typed), filter); });
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file});
  QFile f(dir.filePath(file));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();

  if (kind == "pdf") {
    QVERIFY(bytes.startsWith("%PDF-"));
#ifndef Q_OS_WIN  // pdftotext is a Linux program: the same PDF's text is read there
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext missing: scripts/ensure-deps installs it");
    QProcess p;
    p.start(pdftotext,
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), f.fileName(), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Worked by hand: Vf 2.3 x 66.7 / 11 = 13.94636; Voc 2.3 x (55.7 + 10.0763) / 10.0763
    // with RP = 11 x 120 / 131; the chart's labels to four digits.
    for (const char* want : {"13.94636", "15.0139", "RS1 选定值", "51", "220", "检查结果", "涓流",
                             "过充", "浮充", "Vf 13.95 V", "Voc 15.01 V"}) {
      QVERIFY2(text.contains(QString::fromUtf8(want)),
               qPrintable(QString::fromUtf8(want) + "\n" + text));
    }
    // Qt 6.4 alone would name 大 and 入 by the Kangxi radicals that share
    // their glyphs (⼤, ⼊); the text must read back as written.
    for (const char* want : {"大电流", "一、输入值", "三、选定值"}) {
      QVERIFY2(text.contains(QString::fromUtf8(want)), want);
    }
    QVERIFY(!text.contains(QRegularExpression("[\\x{2e80}-\\x{2fdf}]")));
#endif
  } else if (kind == "csv") {
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(rows.last(), QString());  // every row ends with CR LF
    // A heading, 12 inputs, 8 calculated, 7 chosen, 12 achieved, 6 bands, 8 findings.
    QCOMPARE(rows.size() - 1, 1 + 12 + 8 + 7 + 12 + 6 + 8);
    QVERIFY(rows.contains(QStringLiteral("chosen,RS1,RS1 选定值,51,kΩ")));
    QVERIFY(rows.contains(QStringLiteral("chosen,RS2,RS2 选定值,4.699999809265137,kΩ")));
    QVERIFY(rows.contains(QStringLiteral("inputs,pVRALV,电池额定电压,12,V")));
  } else {
    const engine::DesignState s = window_->state();
    QCOMPARE(bytes, QByteArray::fromStdString(report::Text(report::Build(s, {}))));
  }
}

void MainWindowTest::failedReportExportIsTold() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  DesignWithPicks();
  const QString target = dir.filePath("missing/report.txt");
  SeenBox box;
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [&](QDialog* d) {
             box = ExpectBox([&] { ExportThrough(d, target, QStringLiteral("文本文件(*.txt)")); });
           });
  QVERIFY(box.seen);
  QCOMPARE(box.title, QStringLiteral("错误提示"));
  QCOMPARE(box.text, QStringLiteral("注意：无法保存到该文件，原有文件未被改动"));
  QCOMPARE(box.informative, QStringLiteral("文件夹不存在"));
  QCOMPARE(box.icon, QMessageBox::Warning);
  QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A disabled control draws greyed, as the stages need it to: each control
// is grabbed in InitStage and in FinalStage (保存 after 反推) and its pixels
// measured. Enabled text keeps the 4.5:1 floor on its face; disabled text is
// faint on its own face (under 3:1, over 1.8:1 so it still reads as a shape)
// and far from the enabled text colour; a list that shows no text must
// still change its face.
void MainWindowTest::disabledControlsLookGreyed_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<bool>("enabledFirst");  // enabled in InitStage, disabled in FinalStage
  QTest::addColumn<bool>("showsText");

  // clang-format off
  QTest::newRow("计算")                  << "Calculate"    << true  << true;
  QTest::newRow("调整")                  << "Adjust"       << false << true;
  QTest::newRow("反推")                  << "Reverse"      << false << true;
  QTest::newRow("导入")                  << "ImportInit"   << true  << true;
  QTest::newRow("保存")                  << "SaveFinal"    << false << true;
  QTest::newRow("a list with its text")  << "VBatParaCom"  << true  << true;
  QTest::newRow("a percentage field")    << "VchInitPer"   << true  << true;
  QTest::newRow("an empty final list")   << "RS1FinalVal"  << false << false;
  QTest::newRow("the empty ROVC2 list")  << "ROVC2FinaVal" << false << false;
  // clang-format on
}

void MainWindowTest::disabledControlsLookGreyed() {
  QFETCH(QString, control);
  QFETCH(bool, enabledFirst);
  QFETCH(bool, showsText);
  const QByteArray name = control.toUtf8();
  QWidget* w = Find<QWidget>(name.constData());
  auto measure = [w] {
    if (qobject_cast<QPushButton*>(w)) {
      // Inside the frame (two pixels when focused), around the centred caption.
      return Measure(w, QPoint(4, 4), w->rect().adjusted(4, 4, -4, -4));
    }
    // Text is left-aligned in a field or a list's line edit: the face is
    // read at its right end, which a short text never reaches.
    auto* list = qobject_cast<QComboBox*>(w);
    const QRect edit = list ? list->lineEdit()->geometry() : w->rect().adjusted(2, 2, -2, -2);
    return Measure(w, QPoint(edit.right() - 3, edit.center().y()), edit);
  };

  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10"});
  QCOMPARE(w->isEnabled(), enabledFirst);
  const Drawn init = measure();
  Click("Calculate");
  if (control == "SaveFinal") {
    for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
    Click("Reverse");
  }
  QCOMPARE(w->isEnabled(), !enabledFirst);
  const Drawn final = measure();

  const Drawn& on = enabledFirst ? init : final;
  const Drawn& off = enabledFirst ? final : init;
  const QString seen = QStringLiteral("enabled %1 on %2, disabled %3 on %4")
                           .arg(on.text.name(), on.face.name(), off.text.name(), off.face.name());
  if (showsText) {
    QVERIFY2(Contrast(on.text, on.face) >= 4.5, qPrintable(seen));
    QVERIFY2(Contrast(off.text, off.face) < 3.0, qPrintable(seen));
    QVERIFY2(Contrast(off.text, off.face) > 1.8, qPrintable(seen));
    QVERIFY2(Contrast(on.text, off.text) >= 2.0, qPrintable(seen));
  } else {
    QVERIFY2(Contrast(on.face, off.face) >= 1.3, qPrintable(seen));
  }
}

// An editable list takes what is typed as a value: the start of an item is
// not completed to that item (no completer, so none runs behind the user's
// back), and Enter adds no item (it presses 计算 instead, which refuses
// here). Each prefix is the start of an item that is not itself an item.
void MainWindowTest::listsTakeTextAsTyped_data() {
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

void MainWindowTest::listsTakeTextAsTyped() {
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

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
