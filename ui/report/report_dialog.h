#pragma once

// "设计报告": the report of the seven values chosen in the window, worked
// out on a copy of the record, for a chosen resistor tolerance and battery
// chemistry; the pictures of the charge cycle and of the set-points over
// temperature beside it; its export to PDF, CSV or text.

#include <QDialog>

#include <optional>

#include "engine/design_state.h"
#include "report/report.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QSplitter;
class QTextEdit;

namespace ui {

class ChargeChart;
class TemperatureChart;

class ReportDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ReportDialog(QWidget* parent);

  // Shows the report of the record's seven picks, modal, until the user
  // closes it; when the back-calculation refuses them, its warning instead.
  void Present(const engine::DesignState& state, const report::Settings& settings);

  // Wide enough for the charts beside the text, as a larger screen allows;
  // the dialog opens smaller where the screen is.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool Rebuild();
  void Export();

  engine::DesignState state_;
  report::Settings settings_;
  std::optional<report::Report> report_;
  QComboBox* tolerance_ = nullptr;
  QComboBox* chemistry_ = nullptr;
  QTextEdit* view_ = nullptr;
  ChargeChart* chart_ = nullptr;
  TemperatureChart* temperature_ = nullptr;
  QSplitter* body_ = nullptr;    // the text and the charts
  QSplitter* charts_ = nullptr;  // the two charts
  QPushButton* export_ = nullptr;
  QLabel* exporting_ = nullptr;        // the progress line of an export that takes a while
  QFileDialog* saveDialog_ = nullptr;  // made on the first export
  bool placed_ = false;                // sized and placed on the first showing
  bool shared_ = false;                // the room shared out between text and charts
};

}  // namespace ui
