#pragma once

// What every window test shares: a fresh window per test function, driven as
// a user drives it (keystrokes, pastes through the clipboard, picks from the
// open drop-down list, clicks on buttons and menu entries, the real file
// dialogs). Expected texts are written from the design, never computed by the
// code under test. Any modal box a test does not expect fails that test (and
// is closed so the run goes on).

#include <QColor>
#include <QDir>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "engine/design_state.h"
#include "ui/main_window.h"

class QDialog;
class QWidget;

namespace uitest {

// Where the first file dialog of a run opens: the root of drive C on
// Windows, the home folder elsewhere.
inline QString StartFolder() {
#ifdef Q_OS_WIN
  return QStringLiteral("C:/");
#else
  return QDir::homePath();
#endif
}

inline const char* const kResultLabels[] = {
    "VchInitVal",  "VocInitVal",  "VfInitVal",  "ItcInitVal",  "IoctInitVal",  "IbulkInitVal",
    "VchFinalPer", "VocFinalPer", "VfFinalPer", "ItcFinalPer", "IoctFinalPer", "IbulkFinalPer",
    "VchFinalVal", "VocFinalVal", "VfFinalVal", "ItcFinalVal", "IoctFinalVal", "IbulkFinalVal",
    "RPFinalVal",  "RHVal",       "RHFinalVal", "ROVC2Val",    "RS1Val",       "RS2Val",
    "RS3Val",      "RS4Val",      "RG1Val",     "RG2Val"};

inline const char* const kFinalLists[] = {"RS1FinalVal", "RS2FinalVal", "RS3FinalVal",
                                          "RS4FinalVal", "RG1FinalVal", "RG2FinalVal",
                                          "ROVC2FinaVal"};

// The four given resistors and a 12 V, 12 Ah battery: inputs 计算 takes.
inline const QStringList kGoodInputs{"pick:VBatParaCom:12", "pick:AHBatParaCom:12",
                                     "pick:RPVal:10",       "pick:RSETVal:11.5",
                                     "pick:RSVal:0.1",      "pick:ROVC1Val:10"};

struct SeenBox {
  bool seen = false;
  QString title;
  QString text;
  QString informative;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QString observed;  // a control's text while the box was open
  int width = 0;     // the box's own width, its frame aside
};

// How wide a warning box must be for its title where the window's frame
// shows it: the title, an em dash and the program's name in the caption
// font, with the frame's icon and close button.
int WarningTitleWidth();

// WCAG 2 contrast, written out here so the check does not trust the window.
double Contrast(const QColor& a, const QColor& b);

class WindowFixture : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

 protected:
  template <typename T>
  T* Find(const char* name) const {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    if (!w) qFatal("no control %s of the expected class", name);
    return w;
  }
  QString Text(const char* name) const;
  // "verb:control:text" steps: pick, type, paste, ime (an input method's
  // commit), append (End then type), end (Tab out of the control, which
  // ends an edit; no text).
  void Run(const QStringList& actions);
  void Pick(const char* list, const QString& item);
  void Focus(QWidget* w);
  void Type(const char* control, const QString& text);
  void Paste(const char* control, const QString& text);
  void Click(const char* button);
  void CheckStage(bool final) const;
  // Each "control=text" names a control and the text it must show.
  void ExpectTexts(const QStringList& expected) const;
  SeenBox ExpectBox(const std::function<void()>& trigger, const char* observe = nullptr);
  // Presses `button` (or triggers the menu command of that name), waits for
  // the named file dialog, records how it was
  // set up, picks the file type `type` when one is given, types `path` into
  // its file name box and accepts it (or cancels when `path` is empty).
  void ThroughDialog(const char* button, const char* dialogName, const QString& path,
                     QString* title = nullptr, QStringList* filters = nullptr,
                     QString* folder = nullptr, const QString& type = QString());
  // Runs `trigger`, which opens the modal dialog named `dialogName`; once it
  // shows (a tool dialog: once its worker's first result is shown), `act`
  // runs on it inside the dialog's own event loop, and the dialog is closed
  // afterwards unless `act` closed it.
  void InDialog(const std::function<void()>& trigger, const char* dialogName,
                const std::function<void(QDialog*)>& act);
  // Whether `d` is a tool dialog whose newest result is still being worked out.
  static bool ToolDialogWorking(QDialog* d);
  // How long a test waits for a tool dialog's result: a margin over the
  // sanitizer build's time on two loaded cores.
  static constexpr int kToolResultMs = 60000;
  // In the open report dialog: "导出…", the file type, the name, accepted.
  void ExportThrough(QDialog* report, const QString& path, const QString& filter);
  // The design of the whole road, back-calculated: RS1 51, RS2 4.7, RS3 11,
  // RS4 120, RG1 2, RG2 5.1, ROVC2 220 (Vf = 2.3 x 66.7 / 11 = 13.94636 V).
  void DesignWithPicks();
  // With UC3909_SHOT_DIR set, a picture of the widget for a person to look at.
  void Shot(QWidget* w, const char* name) const;

  std::unique_ptr<ui::MainWindow> window_;
  bool expecting_ = false;

 private:
  QTimer watchdog_;
  QStringList unexpected_;
};

}  // namespace uitest
