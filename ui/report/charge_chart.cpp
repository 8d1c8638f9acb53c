#include "ui/report/charge_chart.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "ui/qt_text.h"

namespace ui {
namespace {

// The states in the order a charge goes through them.
constexpr std::array<std::string_view, 4> kStates{"涓流", "大电流", "过充", "浮充"};

// A panel shows levels up to this far beyond the requests' span: a level
// further off (a pick a decade wrong, say) would squash the others into a
// line, so it is marked at the edge instead.
constexpr double kBelowRequests = 0.5;
constexpr double kAboveRequests = 1.5;

struct Range {
  double low, high;
  bool Holds(double v) const { return std::isfinite(v) && v >= low && v <= high; }
};

// The values a panel may show: around the requests, or around the levels
// themselves when nothing was requested. Currents start at zero.
Range ShowableRange(const std::vector<ChartLevel>& levels, bool fromZero) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const ChartLevel& l : levels) {
    if (l.requested > 0 && std::isfinite(l.requested)) {
      low = std::min(low, l.requested);
      high = std::max(high, l.requested);
    }
  }
  if (!(low <= high)) {
    for (const ChartLevel& l : levels) {
      if (std::isfinite(l.value) && l.value > 0) {
        low = std::min(low, l.value);
        high = std::max(high, l.value);
      }
    }
  }
  if (!(low <= high)) return {0, 1};
  return {fromZero ? 0.0 : low * kBelowRequests, high * kAboveRequests};
}

// The drawing of one panel: its axis holds every request and every level
// (with its band, as far as the showable range goes) that it can show.
struct Panel {
  QRectF box;
  Range range;
  chart::Axis axis;
};

Panel FitPanel(const QRectF& box, const std::vector<ChartLevel>& levels, bool fromZero,
               int maxTicks) {
  Panel panel{box, ShowableRange(levels, fromZero), {}};
  double low = fromZero ? 0.0 : std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  const auto take = [&](double v) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, panel.range.low, panel.range.high);
    low = std::min(low, v);
    high = std::max(high, v);
  };
  for (const ChartLevel& l : levels) {
    if (l.requested > 0) take(l.requested);
    if (!panel.range.Holds(l.value)) continue;
    take(l.value);
    take(l.low);
    take(l.high);
  }
  if (!(low <= high)) {
    low = panel.range.low;
    high = panel.range.high;
  }
  panel.axis = chart::FitAxis(low, high, maxTicks);
  return panel;
}

}  // namespace

ChargeChart::ChargeChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ChargeChart"));
  setAccessibleName(QStringLiteral("充电过程示意图"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChargeChart::SetData(const ChargeChartData& chartData, QImage drawn,
                          const ChartPicture::Key& key) {
  if (chartData == data_) return;
  data_ = chartData;
  picture_.Replace(std::move(drawn), key);
  update();
}

QImage ChargeChart::Picture(const ChartPicture::Key& key, const ChargeChartData& chartData) {
  return ChartPicture::Draw(key, [&](QPainter& p, const QRectF& area) {
    p.fillRect(area, Qt::white);
    Draw(p, area, chartData, key.font);
  });
}

QSize ChargeChart::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(QLatin1Char('0')) * 64, fm.height() * 26};
}

// Small enough to share a 800 x 600 dialog with the report text; the texts
// keep their size and the panels shrink.
QSize ChargeChart::minimumSizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(QLatin1Char('0')) * 40, fm.height() * 13};
}

void ChargeChart::paintEvent(QPaintEvent* /*event*/) {
  picture_.Paint(*this, [this](QPainter& p, const QRectF& area) {
    p.fillRect(area, Qt::white);
    Draw(p, area, data_, font());
  });
}

ChargeChartLayout ChargeChart::Draw(QPainter& p, const QRectF& area, const ChargeChartData& data,
                                    const QFont& font) {
  ChargeChartLayout out;
  if (data.volts.size() != 3 || data.amps.size() != 3) return out;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font);
  const QFontMetricsF fm(font, p.device());
  const double line = fm.height();

  // The marks' column is as wide as its widest text, the axis column as its
  // widest tick text.
  const QString up = QStringLiteral("↑ ");
  double markWidth = 0;
  for (const auto* levels : {&data.volts, &data.amps}) {
    for (const ChartLevel& l : *levels) {
      markWidth =
          std::max(markWidth, fm.horizontalAdvance(up + l.name + QLatin1Char(' ') + l.valueText));
    }
  }
  markWidth += line * 0.6;
  const double headerHeight = line * 1.4;
  const double footerHeight = line * 2.6;
  const double gap = line * 1.2;
  const double plotHeight = std::max(area.height() - headerHeight - footerHeight - gap, line * 4);
  const int maxTicks = std::clamp(static_cast<int>(plotHeight * 0.56 / (line * 1.6)), 3, 8);

  // The axes first (their texts set the left column's width), then the boxes.
  const QRectF volts(0, area.top() + headerHeight, 0, plotHeight * 0.56);
  const QRectF amps(0, volts.bottom() + gap, 0, plotHeight - volts.height());
  Panel vp = FitPanel(volts, data.volts, false, maxTicks);
  Panel ap = FitPanel(amps, data.amps, true, std::max(3, maxTicks - 1));
  double axisWidth = 0;
  for (const Panel* panel : {&vp, &ap}) {
    for (double t : panel->axis.ticks) {
      axisWidth = std::max(axisWidth, fm.horizontalAdvance(chart::TickText(panel->axis, t)));
    }
  }
  axisWidth += line * 0.8;
  const double left = area.left() + axisWidth;
  const double width = std::max(area.width() - axisWidth - markWidth, line * 4);
  vp.box = QRectF(left, volts.top(), width, volts.height());
  ap.box = QRectF(left, vp.box.bottom() + gap, width, amps.height());
  out.volts = vp.box;
  out.amps = ap.box;
  out.voltAxis = vp.axis;
  out.ampAxis = ap.axis;

  // The four states, equally wide: the picture shows their order, not
  // their durations, which depend on the battery.
  const double stateWidth = width / 4;
  p.setPen(Qt::black);
  for (std::size_t i = 0; i < kStates.size(); ++i) {
    p.drawText(
        QRectF(left + stateWidth * static_cast<double>(i), area.top(), stateWidth, headerHeight),
        Qt::AlignCenter, ToQ(kStates[i]));
  }

  const auto drawPanel = [&](const Panel& panel, const QString& title,
                             const std::vector<ChartLevel>& levels,
                             const std::array<double, 8>& path) {
    const QRectF& box = panel.box;
    const auto y = [&](double v) { return chart::YOf(panel.axis, box, v); };
    chart::DrawValueTicks(p, box, panel.axis, box.left());
    p.save();
    p.setClipRect(box);
    p.setPen(QPen(QColor(120, 120, 120), 0, Qt::DashLine));
    for (int i = 1; i < 4; ++i) {
      const double x = box.left() + stateWidth * i;
      p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
    std::vector<chart::Mark> marks;
    for (const ChartLevel& l : levels) {
      const QString text = l.name + QLatin1Char(' ') + l.valueText;
      if (!panel.range.Holds(l.value)) {
        // Off the axis: at the edge it lies beyond, with its value.
        const bool above = !(l.value < panel.axis.low);
        out.offAxis.push_back(l.name);
        marks.push_back({(above ? QStringLiteral("↑ ") : QStringLiteral("↓ ")) + text,
                         above ? box.top() : box.bottom(),
                         l.colour,
                         {}});
        continue;
      }
      QColor fill = l.colour;
      fill.setAlpha(60);
      const double top = y(l.high);
      const double bottom = y(l.low);
      p.fillRect(QRectF(box.left(), top, box.width(), std::max(bottom - top, 1.0)), fill);
      p.setPen(QPen(l.colour, 0, Qt::DotLine));
      const double at = y(l.value);
      p.drawLine(QPointF(box.left(), at), QPointF(box.right(), at));
      marks.push_back({text, at, l.colour, {}});
    }
    // The requests: a small triangle against the axis.
    for (const ChartLevel& l : levels) {
      if (!(l.requested > 0) || !panel.range.Holds(l.requested)) continue;
      const double at = y(l.requested);
      const double s = line * 0.35;
      QPainterPath tri;
      tri.moveTo(box.left(), at - s);
      tri.lineTo(box.left() + s * 1.4, at);
      tri.lineTo(box.left(), at + s);
      tri.closeSubpath();
      p.fillPath(tri, l.colour);
    }
    // The curve through the states: two points per state, eased between;
    // a level off the axis runs along its edge.
    QPainterPath curve;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const double x =
          box.left() + stateWidth * static_cast<double>(i / 2) + (i % 2 == 0 ? 0.0 : stateWidth);
      const double v = std::isfinite(path[i]) ? std::clamp(path[i], panel.axis.low, panel.axis.high)
                                              : panel.axis.high;
      const QPointF point(x, y(v));
      if (i == 0) {
        curve.moveTo(point);
      } else {
        const QPointF from = curve.currentPosition();
        const double mid = (from.x() + point.x()) / 2;
        curve.cubicTo(QPointF(mid, from.y()), QPointF(mid, point.y()), point);
      }
    }
    p.setPen(QPen(QColor(20, 20, 20), std::max(1.5, line / 8)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    // The title on a white ground, over the grid.
    const double titleWidth = fm.horizontalAdvance(title) + line * 0.6;
    const QRectF titleBox(box.left() + line * 0.9, box.top() + 1, titleWidth, line * 1.1);
    p.fillRect(titleBox, QColor(255, 255, 255, 220));
    p.setPen(Qt::black);
    p.drawText(titleBox, Qt::AlignCenter, title);
    p.restore();
    p.setPen(QPen(QColor(90, 90, 90), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    chart::PlaceMarks(p, marks, box.right() + line * 0.3, markWidth - line * 0.3, box.top(),
                      box.bottom(), line);
    out.marks.insert(out.marks.end(), marks.begin(), marks.end());
  };

  const auto value = [](const std::vector<ChartLevel>& levels, std::size_t i) {
    return levels[i].value;
  };
  // Voltage: up to Vch on trickle, on to Voc with the bulk current, held at
  // Voc during over-charge, then down to Vf and held.
  const double vch = value(data.volts, 0), voc = value(data.volts, 1), vf = value(data.volts, 2);
  drawPanel(vp, QStringLiteral("电池电压 (V)"), data.volts,
            {vp.axis.low, vch, vch, voc, voc, voc, vf, vf});
  // Current: Itc, then Ibulk, tapering to Ioct at Voc, then the float
  // current the battery takes, which the chip does not set.
  const double itc = value(data.amps, 0), ioct = value(data.amps, 1), ibulk = value(data.amps, 2);
  drawPanel(ap, QStringLiteral("充电电流 (A)"), data.amps,
            {itc, itc, ibulk, ibulk, ibulk, ioct, ioct * 0.3, ioct * 0.25});

  // Beneath: the time axis and what the marks mean.
  p.setPen(Qt::black);
  p.drawText(QRectF(left, ap.box.bottom(), width, line * 1.3), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("时间 →"));
  p.drawText(QRectF(area.left(), ap.box.bottom() + line * 1.3, area.width(), line * 1.3),
             Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("▶ 要求值　┈ 实际值　▒ 最坏情况范围　↑↓ 超出坐标范围"));
  p.restore();
  return out;
}

}  // namespace ui
