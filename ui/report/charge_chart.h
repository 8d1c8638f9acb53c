#pragma once

// The picture of the charge cycle: the four states along time, the battery
// voltage and the charge current, each set-point level labelled with the
// design's achieved value, its worst-case band shaded and its request
// marked on the axis. The axes fit every level they show; a level too far
// from the requests to share an axis with them is marked at its panel's edge
// with its value. Nothing is drawn outside the panels but their texts. The
// same drawing serves the dialog and the exported PDF.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

#include "ui/report/chart_axis.h"
#include "ui/report/chart_picture.h"

class QPainter;

namespace ui {

struct ChartLevel {
  QString name;       // "Vf"
  QString valueText;  // "13.95 V", as the report writes it
  double value;       // achieved, in the panel's unit
  double low, high;   // worst-case band, in the panel's unit
  double requested;   // in the panel's unit; 0 when nothing was requested
  QColor colour;
  bool operator==(const ChartLevel&) const = default;
};

struct ChargeChartData {
  std::vector<ChartLevel> volts;  // Vch, Voc, Vf
  std::vector<ChartLevel> amps;   // Itc, Ioct, Ibulk, in A
  bool operator==(const ChargeChartData&) const = default;
};

// Where a drawing put things, for tests and for the PDF's layout.
struct ChargeChartLayout {
  QRectF volts, amps;  // the two panels
  chart::Axis voltAxis, ampAxis;
  std::vector<chart::Mark> marks;  // every level's text, as placed
  std::vector<QString> offAxis;    // the levels marked at an edge, by name
};

class ChargeChart : public QWidget {
  Q_OBJECT

 public:
  explicit ChargeChart(QWidget* parent = nullptr);

  // Drawn again only when it differs from what is shown: from `drawn`, its
  // picture for `key`, where that is still the widget's.
  void SetData(const ChargeChartData& data, QImage drawn = {}, const ChartPicture::Key& key = {});

  // `data` drawn as the widget would for `key`, on any thread where fonts
  // may be used.
  static QImage Picture(const ChartPicture::Key& key, const ChargeChartData& data);

  // Draws `data` into `area` with `font` for its texts.
  static ChargeChartLayout Draw(QPainter& painter, const QRectF& area, const ChargeChartData& data,
                                const QFont& font);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ChargeChartData data_;
  ChartPicture picture_;
};

}  // namespace ui
