#pragma once

// "推荐标准值": the advisor's best standard values for the design in the
// window, shown for the user to take or leave. The dialog only asks the
// report library for the advice and shows it; the taken values come back as
// the final lists' texts, which the window sets and then back-calculates.

#include <QDialog>

#include <optional>

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "report/picks.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {

class AdviceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AdviceDialog(QWidget* parent);

  // Shows the best choices for the calculated `state`, modal; the texts of
  // the seven final lists when "采用" was pressed, nothing when closed.
  std::optional<engine::DisplayUpdates> Choose(const engine::DesignState& state);

  // Shows the advice for `state` without running the dialog (Choose does
  // this first); for the benchmark, which changes the series under a clock.
  void SetDesign(const engine::DesignState& state);

  // What the advice was last asked under, for the report's title block.
  advisor::Series series() const;
  double rpSpread() const;

 private:
  void Recompute();
  void ShowFindings();
  std::optional<report::Picks> Selected() const;

  engine::DesignState state_;
  report::Advice advice_;
  std::optional<advisor::OverchargeChoice> pair_;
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
};

}  // namespace ui
