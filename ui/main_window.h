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
// then the refusal box or the stage change; the stage table decides which
// controls are enabled and which result labels are opaque. No number is
// computed here: the window only reads controls, calls the engine and shows.

#include <QFileDialog>
#include <QHash>
#include <QMainWindow>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "stdvalues/std_values.h"
#include "ui/entry_table.h"
#include "ui/stage_table.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QShortcut;

namespace ui {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void BuildDialogs();
  void ConnectEntries();
  void LoadStep();

  // The handlers, one per kind of entry control.
  void OnPercentChange(const entry::PercentField& field);
  void OnListChange(const entry::List& list);
  void OnListPick(const entry::List& list, int index);
  void StoreListValue(const entry::List& list, double value);

  // The command buttons and menu entries.
  void OnCalculate();
  void OnReverse();
  void OnAdjust();
  void OnImport();
  void OnSave();
  std::optional<QString> ChooseFile(QFileDialog* dialog, std::string_view title,
                                    QFileDialog::AcceptMode mode, QFileDialog::FileMode files);
  void OnHelp();
  void OnEnd();

  void Show(const engine::DisplayUpdates& updates);
  void SetControlText(std::string_view control, const QString& text);
  void ApplyStage(stages::Stage stage);
  void Warn(const std::string& refusal);
  void MarkRejected(QWidget* control, const QString& reason);
  void ClearRejected(QWidget* control);

  QWidget* Control(std::string_view name) const;
  template <typename T>
  T* ControlAs(std::string_view name) const;

  engine::DesignState state_;
  QHash<QString, QWidget*> controls_;
  QFileDialog* importDialog_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;
  std::vector<QShortcut*> calculateKeys_;
  // The list whose text the user's pick is changing right now: that text
  // change belongs to the pick, not to a change of its own.
  QComboBox* picking_ = nullptr;
};

}  // namespace ui
