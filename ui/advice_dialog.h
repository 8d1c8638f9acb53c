#pragma once

// "推荐标准值": the advisor's best standard values for the design in the
// window, shown for the user to take or leave. The dialog only asks the
// advisor and shows what it returns; the window puts the taken values into
// its lists and back-calculates.

#include <QDialog>

#include <optional>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "engine/design_state.h"
#include "engine/inputs.h"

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

  // The values to put into the final lists, in their order.
  using Picks = std::vector<std::pair<engine::Input, double>>;

  // Shows the best choices for `state`, modal; the picks when "采用" was
  // pressed, nothing when the dialog was closed.
  std::optional<Picks> Choose(const engine::DesignState& state);

 private:
  void Recompute();
  Picks Selected() const;

  engine::DesignState state_;
  std::vector<advisor::DividerChoice> dividers_;
  std::vector<advisor::GainChoice> gains_;
  std::vector<advisor::OverchargeChoice> overcharges_;
  QComboBox* series_ = nullptr;
  QCheckBox* keepRP_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* gain_ = nullptr;
  QLabel* overcharge_ = nullptr;
  QPushButton* apply_ = nullptr;
};

}  // namespace ui
