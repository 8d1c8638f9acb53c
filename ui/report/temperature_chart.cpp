#include "ui/report/temperature_chart.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

#include "advisor/limits.h"
#include "engine/format.h"
#include "ui/qt_text.h"

namespace ui {
namespace {

constexpr double kBasis = advisor::kBasisCelsius;

double At(const TemperatureWindow& w, double bound, double celsius) {
  return bound + w.slope * (celsius - kBasis);
}

}  // namespace

TemperatureChart::TemperatureChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TemperatureChart"));
  setAccessibleName(QStringLiteral("设定电压随温度变化图"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TemperatureChart::SetData(const TemperatureChartData& chartData, QImage drawn,
                               const ChartPicture::Key& key) {
  if (chartData == data_) return;
  data_ = chartData;
  picture_.Replace(std::move(drawn), key);
  update();
}

QImage TemperatureChart::Picture(const ChartPicture::Key& key,
                                 const TemperatureChartData& chartData) {
  return ChartPicture::Draw(key, [&](QPainter& p, const QRectF& area) {
    p.fillRect(area, Qt::white);
    Draw(p, area, chartData, key.font);
  });
}

QSize TemperatureChart::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(QLatin1Char('0')) * 64, fm.height() * 20};
}

QSize TemperatureChart::minimumSizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(QLatin1Char('0')) * 40, fm.height() * 11};
}

void TemperatureChart::paintEvent(QPaintEvent* /*event*/) {
  picture_.Paint(*this, [this](QPainter& p, const QRectF& area) {
    p.fillRect(area, Qt::white);
    Draw(p, area, data_, font());
  });
}

TemperatureChartLayout TemperatureChart::Draw(QPainter& p, const QRectF& area,
                                              const TemperatureChartData& data, const QFont& font) {
  TemperatureChartLayout out;
  if (data.celsius.size() < 2) return out;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font);
  const QFontMetricsF fm(font, p.device());
  const double line = fm.height();
  const double tMin = data.celsius.front(), tMax = data.celsius.back();

  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  const auto take = [&](double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  };
  for (const TemperatureLine& l : data.lines) {
    for (double v : l.volts) take(v);
    if (l.requested > 0) take(l.requested);
  }
  for (const TemperatureWindow& w : data.windows) {
    for (double t : {tMin, tMax}) {
      take(At(w, w.low, t));
      take(At(w, w.high, t));
    }
  }
  if (!(low <= high)) {
    low = 0;
    high = 1;
  }

  double markWidth = 0;
  for (const TemperatureLine& l : data.lines) {
    markWidth = std::max(markWidth, fm.horizontalAdvance(l.name));
  }
  for (const TemperatureWindow& w : data.windows) {
    markWidth = std::max(markWidth, fm.horizontalAdvance(w.name));
  }
  markWidth += line * 0.6;
  const double headerHeight = line * 1.4;
  const double footerHeight = line * 2.8;
  const double plotHeight = std::max(area.height() - headerHeight - footerHeight, line * 4);
  out.voltAxis =
      chart::FitAxis(low, high, std::clamp(static_cast<int>(plotHeight / (line * 1.8)), 5, 9));
  double axisWidth = 0;
  for (double t : out.voltAxis.ticks) {
    axisWidth = std::max(axisWidth, fm.horizontalAdvance(chart::TickText(out.voltAxis, t)));
  }
  axisWidth += line * 0.8;
  out.plot = QRectF(area.left() + axisWidth, area.top() + headerHeight,
                    std::max(area.width() - axisWidth - markWidth, line * 4), plotHeight);
  const QRectF& box = out.plot;
  out.celsiusAxis.low = tMin;
  out.celsiusAxis.high = tMax;
  out.celsiusAxis.step = 1;
  out.celsiusAxis.ticks = data.celsius;

  p.setPen(Qt::black);
  p.drawText(QRectF(box.left(), area.top(), box.width(), headerHeight),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("设定电压 (V) 随温度"));
  chart::DrawValueTicks(p, box, out.voltAxis, box.left());
  const auto x = [&](double t) { return chart::XOf(out.celsiusAxis, box, t); };
  const auto y = [&](double v) { return chart::YOf(out.voltAxis, box, v); };
  // The temperatures the table gives, as the horizontal ticks.
  const double tick = line * 0.3;
  for (double t : data.celsius) {
    p.setPen(QPen(QColor(225, 225, 225), 0));
    p.drawLine(QPointF(x(t), box.top()), QPointF(x(t), box.bottom()));
    p.setPen(QPen(QColor(90, 90, 90), 0));
    p.drawLine(QPointF(x(t), box.bottom()), QPointF(x(t), box.bottom() + tick));
    p.setPen(Qt::black);
    p.drawText(QRectF(x(t) - line * 3, box.bottom() + tick, line * 6, line * 1.2), Qt::AlignCenter,
               chart::TickText(out.celsiusAxis, t));
  }

  std::vector<chart::Mark> marks;
  p.save();
  p.setClipRect(box);
  for (const TemperatureWindow& w : data.windows) {
    QPolygonF band;
    band << QPointF(x(tMin), y(At(w, w.high, tMin))) << QPointF(x(tMax), y(At(w, w.high, tMax)))
         << QPointF(x(tMax), y(At(w, w.low, tMax))) << QPointF(x(tMin), y(At(w, w.low, tMin)));
    QColor fill = w.colour;
    fill.setAlpha(45);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(band);
    const double mid = (w.low + w.high) / 2;
    p.setPen(QPen(w.colour, 0, Qt::DashLine));
    p.drawLine(QPointF(x(tMin), y(At(w, mid, tMin))), QPointF(x(tMax), y(At(w, mid, tMax))));
    marks.push_back({w.name, y(At(w, mid, tMax)), w.colour, {}});
  }
  for (const TemperatureLine& l : data.lines) {
    QPolygonF points;
    for (std::size_t i = 0; i < l.volts.size() && i < data.celsius.size(); ++i) {
      if (std::isfinite(l.volts[i])) points << QPointF(x(data.celsius[i]), y(l.volts[i]));
    }
    p.setPen(QPen(l.colour, std::max(1.5, line / 8)));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(points);
    p.setBrush(l.colour);
    for (const QPointF& pt : points) p.drawEllipse(pt, line * 0.15, line * 0.15);
    if (l.requested > 0) {
      // The request at 25 °C: a ring around where the line should pass.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(l.colour.darker(130), std::max(1.0, line / 12)));
      p.drawEllipse(QPointF(x(kBasis), y(l.requested)), line * 0.4, line * 0.4);
    }
    if (!points.isEmpty()) marks.push_back({l.name, points.back().y(), l.colour, {}});
  }
  p.restore();
  p.setPen(QPen(QColor(90, 90, 90), 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(box);
  chart::PlaceMarks(p, marks, box.right() + line * 0.3, markWidth - line * 0.3, box.top(),
                    box.bottom(), line);
  out.marks = marks;
  p.setPen(Qt::black);
  p.drawText(QRectF(area.left(), box.bottom() + tick + line * 1.2, area.width(), line * 1.4),
             Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("温度 (°C)　○ 要求值 (%1 °C)　┄ 电池推荐范围的中心")
                 .arg(ToQ(engine::format::Shortest(kBasis))));
  p.restore();
  return out;
}

}  // namespace ui
