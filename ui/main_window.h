#pragma once

// The program's one window.
//
// How data flows: every control is built from the layout table; its text is
// the only input. A change of an entry control's text (typed, pasted, or set
// from code) or the user's pick of a list item goes to the engine's one
// router of entry (engine::Enter), which reads the text by the control's
// reading rule, stores it in the window's DesignState, and returns the
// DisplayUpdates to show, in their order. Showing a percentage text sets
// that field's text, which runs the field's own change handling again,
// nested; that is how a percentage is rewritten to its pattern. A text typed
// key by key waits for its rewrite until the edit ends (Enter, the focus
// leaving, any command), so each key lands where the user put it.
// The command buttons call Calculate or Reverse, show the updates,
// then the refusal box or the stage change; an import shows the updates the
// loaded record gives. The stage table decides which controls are enabled
// and which result labels are opaque. The "工具" menu's dialogs ask the
// advisor and the report library; the advice comes back as the final lists'
// texts, set as if typed, and then "反推" runs. No number is computed here:
// the window only reads controls, calls the engine and shows. All of this
// lives behind the class, in main_window.cpp.

#include <QMainWindow>

#include <memory>

class QString;

namespace engine {
struct DesignState;
}

namespace ui {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The design record, read-only: what the window has stored so far.
  const engine::DesignState& state() const;

 signals:
  // An entry control's text was handled: by its change handling, or by the
  // handling of the user's pick of an item. Diagnostics for tests and tools.
  void entryHandled(const QString& control, bool picked);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
