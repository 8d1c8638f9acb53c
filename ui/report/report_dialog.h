#pragma once

// "设计报告": the report of the back-calculated design in the window, for a
// chosen resistor tolerance, with the picture of the charge cycle, and its
// export to PDF, CSV or text.

#include <QDialog>

#include "engine/design_state.h"
#include "report/report.h"

class QComboBox;
class QFileDialog;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class ChargeChart;

class ReportDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ReportDialog(QWidget* parent);

  // Shows the report of `state`, modal, until the user closes it.
  void Present(const engine::DesignState& state);

 private:
  void Rebuild();
  void Export();

  engine::DesignState state_;
  report::Report report_;
  QComboBox* tolerance_ = nullptr;
  QPlainTextEdit* view_ = nullptr;
  ChargeChart* chart_ = nullptr;
  QPushButton* export_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;  // made on the first export
};

}  // namespace ui
