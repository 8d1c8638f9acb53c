#pragma once

// "设计报告": the report of the seven values chosen in the window, worked
// out on a copy of the record, for a chosen resistor tolerance and battery
// chemistry; the pictures of the charge cycle and of the set-points over
// temperature beside it; its export to PDF, CSV or text.

#include <QDialog>

#include <chrono>
#include <memory>
#include <optional>

#include "engine/design_state.h"
#include "report/design_file.h"
#include "report/report.h"
#include "ui/latest_job.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QSplitter;
class QTextEdit;

namespace ui {

class ChargeChart;
class TemperatureChart;
struct DocumentStyle;

class ReportDialog : public QDialog {
  Q_OBJECT

 public:
  // `design` is the window's, and outlives the dialog.
  ReportDialog(QWidget* parent, report::DesignSettings* design);

  // Shows the report of the record's seven picks, modal, until the user
  // closes it; when the back-calculation refuses them, its warning instead.
  void Present(const engine::DesignState& state, const report::Settings& settings);

  // The same, shown without running the dialog; for the benchmark.
  void Show(const engine::DesignState& state, const report::Settings& settings);

  // Asked and not yet shown: the report on view is not the newest.
  bool Working() const { return job_.Busy(); }

  // Wide enough for the charts beside the text, as a larger screen allows;
  // the dialog opens smaller where the screen is.
  QSize sizeHint() const override;

  struct Result;

 signals:
  // A result of the worker was shown: the newest asked for. Diagnostics
  // for tests and tools.
  void resultShown();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool Open(const engine::DesignState& state, const report::Settings& settings);
  void LoadSettings();
  void Rebuild();
  void Show(Result result);
  // The view's document of a built report, laid out once for its width.
  static void MakeDocument(Result& r, const DocumentStyle& style);
  void Share(bool again);
  void Export();

  report::DesignSettings* const design_;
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
  int textWidth_ = 0;                  // the least width the report's text needs, in pixels
  QString title_;
  // Its report starts once the change that asked for it is painted: a
  // report's worker would otherwise take the core from that paint where the
  // two share one.
  LatestJob job_{this, std::chrono::milliseconds(2)};
};

}  // namespace ui
