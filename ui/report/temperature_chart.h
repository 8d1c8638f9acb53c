#pragma once

// The set-points over temperature: Vch, Voc and Vf as the chip's reference
// drifts with its thermistor, beside the chemistry's float and over-charge
// windows moved by its recommended coefficient. The requests are marked at
// 25 °C, the basis of every other figure. The same drawing serves the dialog
// and the exported PDF.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

#include "ui/report/chart_axis.h"
#include "ui/report/chart_picture.h"

class QPainter;

namespace ui {

struct TemperatureLine {
  QString name;               // "Vf"
  std::vector<double> volts;  // at each of the chart's temperatures
  double requested;           // at 25 °C; 0 when nothing was requested
  QColor colour;
  bool operator==(const TemperatureLine&) const = default;
};

// A chemistry's window for the whole battery, at 25 °C, and how it moves.
struct TemperatureWindow {
  QString name;      // "理想浮充"
  double low, high;  // V at 25 °C
  double slope;      // V/°C
  QColor colour;
  bool operator==(const TemperatureWindow&) const = default;
};

struct TemperatureChartData {
  std::vector<double> celsius;  // ascending
  std::vector<TemperatureLine> lines;
  std::vector<TemperatureWindow> windows;
  bool operator==(const TemperatureChartData&) const = default;
};

struct TemperatureChartLayout {
  QRectF plot;
  chart::Axis voltAxis, celsiusAxis;
  std::vector<chart::Mark> marks;
};

class TemperatureChart : public QWidget {
  Q_OBJECT

 public:
  explicit TemperatureChart(QWidget* parent = nullptr);

  // Drawn again only when it differs from what is shown: from `drawn`, its
  // picture for `key`, where that is still the widget's.
  void SetData(const TemperatureChartData& data, QImage drawn = {},
               const ChartPicture::Key& key = {});

  // `data` drawn as the widget would for `key`, on any thread where fonts
  // may be used.
  static QImage Picture(const ChartPicture::Key& key, const TemperatureChartData& data);

  static TemperatureChartLayout Draw(QPainter& painter, const QRectF& area,
                                     const TemperatureChartData& data, const QFont& font);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TemperatureChartData data_;
  ChartPicture picture_;
};

}  // namespace ui
