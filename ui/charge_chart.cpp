#include "ui/charge_chart.h"
#include "ui/qt_text.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace ui {
namespace {

// The states in the order a charge goes through them.
constexpr std::array<std::string_view, 4> kStates{"涓流", "大电流", "过充", "浮充"};

// Indices into the report's set-point rows (Vch, Voc, Vf, Itc, Ioct, Ibulk).
enum Row : std::size_t { kVch, kVoc, kVf, kItc, kIoct, kIbulk };

struct Level {
  std::size_t row;
  double scale;  // to the panel's unit: Itc is in mA, the panel in A
  QColor colour;
};

struct Mark {
  QString text;
  double y;
  QColor colour;
};

// Texts beside the plot, moved apart just enough not to overlap.
void DrawMarks(QPainter& p, std::vector<Mark> marks, double x, double top, double bottom,
               double lineHeight) {
  std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.y > b.y; });
  double limit = bottom;
  for (Mark& m : marks) {
    m.y = std::min(m.y, limit);
    limit = m.y - lineHeight;
  }
  // Pushed above the top: shift the whole column down again.
  if (!marks.empty() && marks.back().y - lineHeight / 2 < top) {
    const double shift = top - (marks.back().y - lineHeight / 2);
    for (Mark& m : marks) m.y += shift;
  }
  for (const Mark& m : marks) {
    p.setPen(m.colour.darker(150));
    p.drawText(QRectF(x, m.y - lineHeight / 2, 1000, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               m.text);
  }
}

}  // namespace

ChargeChart::ChargeChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ChargeChart"));
  setAccessibleName(QStringLiteral("充电过程示意图"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChargeChart::SetReport(const report::Report& report) {
  report_ = report;
  update();
}

QSize ChargeChart::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(QStringLiteral("0")) * 64, fm.height() * 26};
}

QSize ChargeChart::minimumSizeHint() const {
  return sizeHint();
}

void ChargeChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  Draw(p, QRectF(rect()), report_, font());
}

void ChargeChart::Draw(QPainter& p, const QRectF& area, const report::Report& report,
                       const QFont& font) {
  if (report.achieved.size() != 6 || report.worst.size() != 6) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font);
  const QFontMetricsF fm(font, p.device());
  const double line = fm.height();
  const double labelWidth = fm.horizontalAdvance(QStringLiteral("Ibulk 99.999 mA  "));
  const double axisWidth = fm.horizontalAdvance(QStringLiteral("99.9 "));
  const QRectF plot(area.left() + axisWidth, area.top() + line * 1.6,
                    area.width() - axisWidth - labelWidth, area.height() - line * 3.2);
  const double gap = line * 1.2;
  const QRectF volts(plot.left(), plot.top(), plot.width(), (plot.height() - gap) * 0.56);
  const QRectF amps(plot.left(), volts.bottom() + gap, plot.width(),
                    plot.height() - gap - volts.height());

  const auto achieved = [&report](std::size_t row) { return report.achieved[row].value; };
  const auto band = [&report](std::size_t row) { return report.worst[row].band; };

  // The four states, equally wide: the picture shows their order, not
  // their durations, which depend on the battery.
  const double stateWidth = plot.width() / 4;
  p.setPen(QPen(QColor(120, 120, 120), 0, Qt::DashLine));
  for (int i = 1; i < 4; ++i) {
    const double x = plot.left() + stateWidth * i;
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  p.setPen(Qt::black);
  for (std::size_t i = 0; i < kStates.size(); ++i) {
    p.drawText(QRectF(plot.left() + stateWidth * static_cast<double>(i), area.top(), stateWidth,
                      line * 1.4),
               Qt::AlignCenter, ToQ(kStates[i]));
  }
  p.drawText(QRectF(plot.left(), plot.bottom() + line * 0.2, plot.width(), line * 1.4),
             Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("时间 →"));

  const auto panel = [&](const QRectF& box, double low, double high, const QString& title,
                         const std::vector<Level>& levels, const std::array<double, 8>& path) {
    const auto y = [&](double v) { return box.bottom() - (v - low) / (high - low) * box.height(); };
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    p.setPen(Qt::black);
    p.drawText(QRectF(box.left() + line * 0.3, box.top(), box.width(), line * 1.2),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    std::vector<Mark> marks;
    for (const Level& l : levels) {
      const advisor::Band b = band(l.row);
      QColor fill = l.colour;
      fill.setAlpha(60);
      const double top = y(b.high * l.scale);
      const double bottom = y(b.low * l.scale);
      p.fillRect(QRectF(box.left(), top, box.width(), std::max(bottom - top, 1.0)), fill);
      p.setPen(QPen(l.colour, 0, Qt::DotLine));
      const double at = y(achieved(l.row) * l.scale);
      p.drawLine(QPointF(box.left(), at), QPointF(box.right(), at));
      const report::Achieved& a = report.achieved[l.row];
      marks.push_back({ToQ(a.name) + QLatin1Char(' ') +
                           QString::fromStdString(report::Significant(a.value, 4)) +
                           QLatin1Char(' ') + ToQ(a.unit),
                       at, l.colour});
    }
    // The curve through the states: two points per state, eased between.
    QPainterPath curve;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const double x =
          box.left() + stateWidth * static_cast<double>(i / 2) + (i % 2 == 0 ? 0.0 : stateWidth);
      const QPointF point(x, y(path[i]));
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
    DrawMarks(p, marks, box.right() + line * 0.3, box.top() + line / 2, box.bottom() - line / 2,
              line);
  };

  // Voltage: up to Vch on trickle, on to Voc with the bulk current, held at
  // Voc during over-charge, then down to Vf and held.
  const double vLow = band(kVch).low * 0.85;
  const double vHigh = std::max(band(kVoc).high, band(kVf).high) * 1.03;
  panel(volts, vLow, vHigh, QStringLiteral("电池电压 (V)"),
        {{kVch, 1, QColor(200, 120, 0)}, {kVoc, 1, QColor(200, 0, 0)}, {kVf, 1, QColor(0, 130, 0)}},
        {band(kVch).low * 0.9, achieved(kVch), achieved(kVch), achieved(kVoc), achieved(kVoc),
         achieved(kVoc), achieved(kVf), achieved(kVf)});
  // Current: Itc, then Ibulk, tapering to Ioct at Voc, then the float
  // current the battery takes, which the chip does not set.
  const double itc = achieved(kItc) / 1000;
  const double aHigh = band(kIbulk).high * 1.1;
  panel(amps, 0, aHigh, QStringLiteral("充电电流 (A)"),
        {{kItc, 0.001, QColor(120, 0, 160)},
         {kIoct, 1, QColor(0, 90, 200)},
         {kIbulk, 1, QColor(200, 0, 0)}},
        {itc, itc, achieved(kIbulk), achieved(kIbulk), achieved(kIbulk), achieved(kIoct),
         achieved(kIoct) * 0.3, achieved(kIoct) * 0.25});
  p.restore();
}

}  // namespace ui
