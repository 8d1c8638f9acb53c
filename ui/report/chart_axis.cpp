#include "ui/report/chart_axis.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/report/report_numbers.h"

namespace ui::chart {

Axis FitAxis(double low, double high, int maxTicks) {
  if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high)) {
    low = 0;
    high = 1;
  }
  if (high - low < std::max(std::abs(high), 1e-9) * 1e-6) {
    const double half = std::max(std::abs(high) * 0.05, 1e-6);
    low -= half;
    high += half;
  }
  maxTicks = std::max(maxTicks, 2);
  const double rough = (high - low) / (maxTicks - 1);
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  Axis axis;
  for (;; power *= 10) {
    bool fitted = false;
    for (double m : kStepMantissas) {
      const double step = m * power;
      const double first = std::floor(low / step);
      const double last = std::ceil(high / step);
      if (last - first + 1 <= maxTicks) {
        axis.step = step;
        axis.low = first * step;
        axis.high = last * step;
        fitted = true;
        break;
      }
    }
    if (fitted) break;
  }
  const auto count = static_cast<int>(std::lround((axis.high - axis.low) / axis.step));
  const double first = std::round(axis.low / axis.step);
  for (int i = 0; i <= count; ++i) axis.ticks.push_back((first + i) * axis.step);
  return axis;
}

double YOf(const Axis& axis, const QRectF& box, double value) {
  return box.bottom() - (value - axis.low) / (axis.high - axis.low) * box.height();
}

double XOf(const Axis& axis, const QRectF& box, double value) {
  return box.left() + (value - axis.low) / (axis.high - axis.low) * box.width();
}

QString TickText(const Axis& axis, double value) {
  // As many significant digits as reach down to the step's own digit.
  if (std::abs(value) < axis.step / 2) return QStringLiteral("0");
  const int digits = static_cast<int>(std::floor(std::log10(std::abs(value))) -
                                      std::floor(std::log10(axis.step))) +
                     1;
  return SignificantText(value, std::clamp(digits, 1, 15));
}

void DrawValueTicks(QPainter& p, const QRectF& box, const Axis& axis, double textRight) {
  const QFontMetricsF fm(p.font(), p.device());
  const double tick = fm.height() * 0.3;
  for (double v : axis.ticks) {
    const double y = YOf(axis, box, v);
    p.setPen(QPen(QColor(225, 225, 225), 0));
    p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    p.setPen(QPen(QColor(90, 90, 90), 0));
    p.drawLine(QPointF(box.left() - tick, y), QPointF(box.left(), y));
    p.setPen(Qt::black);
    p.drawText(QRectF(textRight - 1000, y - fm.height() / 2, 1000 - tick * 1.5, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, TickText(axis, v));
  }
}

void PlaceMarks(QPainter& p, std::vector<Mark>& marks, double x, double width, double top,
                double bottom, double lineHeight) {
  if (marks.empty()) return;
  std::vector<Mark*> order;
  for (Mark& m : marks) order.push_back(&m);
  std::sort(order.begin(), order.end(), [](const Mark* a, const Mark* b) { return a->y > b->y; });
  // Centres within [top + line/2, bottom - line/2]; pushed up from the
  // bottom, then, where the column ran over the top, down again.
  const double half = lineHeight / 2;
  double limit = bottom - half;
  for (Mark* m : order) {
    m->y = std::min(std::max(m->y, top + half), limit);
    limit = m->y - lineHeight;
  }
  double floor = top + half;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    (*it)->y = std::max((*it)->y, floor);
    floor = (*it)->y + lineHeight;
  }
  const QFontMetricsF fm(p.font(), p.device());
  for (Mark& m : marks) {
    m.placed = QRectF(x, m.y - half, std::min(width, fm.horizontalAdvance(m.text)), lineHeight);
    p.setPen(m.colour.darker(150));
    p.drawText(m.placed, Qt::AlignLeft | Qt::AlignVCenter, m.text);
  }
}

}  // namespace ui::chart
