#pragma once

// "推荐标准值": the advisor's best standard values for the design in the
// window, shown for the user to take or leave. The dialog only asks the
// report library for the advice and shows it; the taken values come back as
// the final lists' texts, which the window sets and then back-calculates.
// Its series, RS3//RS4 box and chemistry are the window's design settings:
// it opens with them and writes each change back. The search and the
// judgement run on a worker; the dialog shows only the newest result.

#include <QDialog>

#include <optional>

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "report/design_file.h"
#include "report/picks.h"
#include "ui/latest_job.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {

class AdviceDialog : public QDialog {
  Q_OBJECT

 public:
  // `design` is the window's, and outlives the dialog.
  AdviceDialog(QWidget* parent, report::DesignSettings* design);

  // Shows the best choices for the calculated `state`, modal; the texts of
  // the seven final lists when "采用" was pressed, nothing when closed.
  std::optional<engine::DisplayUpdates> Choose(const engine::DesignState& state);

  // Asks the advice for `state` under the design's settings without running
  // the dialog (Choose does this first); for the benchmark, which changes
  // the series under a clock.
  void SetDesign(const engine::DesignState& state);

  // Asked and not yet shown: the table or the findings are not the newest.
  bool Working() const { return job_.Busy(); }

  // The width that shows every column of the table whole.
  QSize sizeHint() const override;

  struct Result;

 signals:
  // A result of the worker was shown: the newest asked for. Diagnostics
  // for tests and tools.
  void resultShown();

 private:
  void LoadSettings();
  void Recompute();
  void Judge();
  void Ask(bool search);
  void Show(const Result& result);
  void FillTable();
  void FitTable();
  int TableWidth() const;
  void ShowFindings(const QString& text);
  std::optional<report::Picks> Selected() const;

  report::DesignSettings* const design_;
  engine::DesignState state_;
  report::Advice advice_;
  std::optional<advisor::OverchargeChoice> pair_;
  bool searching_ = false;  // a search asked whose table is not shown yet
  QComboBox* series_ = nullptr;
  QComboBox* chemistry_ = nullptr;
  QCheckBox* keepRP_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* reason_ = nullptr;
  QLabel* gain_ = nullptr;
  QLabel* overcharge_ = nullptr;
  QLabel* findings_ = nullptr;
  QPushButton* apply_ = nullptr;
  bool placed_ = false;  // sized and placed on the first showing
  LatestJob job_{this};
};

}  // namespace ui
