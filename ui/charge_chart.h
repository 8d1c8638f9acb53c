#pragma once

// The picture of the charge cycle: the four states along time, the battery
// voltage and the charge current, each set-point level labelled with the
// design's achieved value and its worst-case band shaded. The same drawing
// serves the dialog and the exported PDF.

#include <QWidget>

#include "report/report.h"

class QPainter;

namespace ui {

class ChargeChart : public QWidget {
  Q_OBJECT

 public:
  explicit ChargeChart(QWidget* parent = nullptr);

  void SetReport(const report::Report& report);

  // Draws the picture of `report` into `area` with `font` for its texts.
  static void Draw(QPainter& painter, const QRectF& area, const report::Report& report,
                   const QFont& font);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  report::Report report_;
};

}  // namespace ui
