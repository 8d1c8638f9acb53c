#pragma once

// The program's one window.
//
// How data flows: every control is built from the layout table; its text is
// the only input. A change of an entry control's text (typed, pasted, or set
// from code) or the user's pick of a list item runs that kind of control's
// one handler, routed by the entry tables: it reads the text by the control's
// reading rule, calls an engine operation on the window's DesignState, and
// shows the DisplayUpdates the engine returns, in their order. Showing a
// percentage text sets that field's text, which runs the field's own change
// handling again, nested; that is how a percentage is rewritten to its
// pattern. The command buttons call Calculate or Reverse, show the updates,
// then the refusal box or the stage change; an import shows the updates the
// loaded record gives. The stage table decides which controls are enabled
// and which result labels are opaque. The "工具" menu's dialogs ask the
// advisor and the report library; the advice comes back as the final lists'
// texts, set as if typed, and then "反推" runs. No number is computed here:
// the window only reads controls, calls the engine and shows.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "engine/setpoints.h"
#include "ui/control_look.h"
#include "ui/stage_table.h"

class QAction;
class QComboBox;
class QFileDialog;

namespace ui {

class AdviceDialog;
class PickGuard;
class ReportDialog;

namespace entry {
struct List;
}

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The design record, read-only: what the window has stored so far.
  const engine::DesignState& state() const { return state_; }

 signals:
  // An entry control's text was handled: by its change handling, or by the
  // handling of the user's pick of an item. Diagnostics for tests and tools.
  void entryHandled(const QString& control, bool picked);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void ConnectEntries();
  void LoadStep();

  // The handlers, one per kind of entry control.
  void OnPercentChange(engine::Setpoint setpoint);
  void OnListChange(const entry::List& list);
  void OnListPick(const entry::List& list, int index);
  void StoreListValue(const entry::List& list, double value);

  // The command buttons and menu entries.
  void OnCalculate();
  void OnReverse();
  void OnAdjust();
  void OnImport();
  void OnSave();
  std::optional<QString> ChooseFile(bool save);
  void OnAdvise();
  void OnReport();
  void OnHelp();
  void OnEnd();

  void Show(const engine::DisplayUpdates& updates);
  void SetControlText(std::string_view control, const QString& text);
  void ApplyStage(stages::Stage stage);
  void UpdateReportAction();
  void ReadingTabOrder();
  QWidget* FirstRejected(stages::Stage stage) const;
  bool RefuseRejected(stages::Stage stage);
  void Warn(std::string_view refusal, const QString& reason = {});
  void MarkRejected(QWidget* control, std::string_view reason);
  void ClearRejected(QWidget* control);

  QWidget* Control(std::string_view name) const;
  template <typename T>
  T* ControlAs(std::string_view name) const;

  engine::DesignState state_;
  ControlLooks looks_;
  QHash<QString, QWidget*> controls_;
  // The entries whose text the record could not take, marked until valid.
  QList<QWidget*> rejected_;
  // Made on first use: building a file dialog costs more than the rest of
  // start-up together.
  QFileDialog* importDialog_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;
  PickGuard* pickGuard_ = nullptr;
  // The "工具" menu's commands and their dialogs, made on first use.
  QAction* adviseAction_ = nullptr;
  QAction* reportAction_ = nullptr;
  AdviceDialog* adviceDialog_ = nullptr;
  ReportDialog* reportDialog_ = nullptr;
};

}  // namespace ui
