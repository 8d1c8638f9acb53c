#pragma once

// What the two report charts share: a value axis that fits what it shows and
// ticks at round numbers, and the texts placed beside a panel without
// overlapping. Positions are in the painter's units.

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

class QFont;
class QPainter;

namespace ui::chart {

// The steps people count in: 1, 2 or 5 times a power of ten (2.5 makes
// ticks such as 7.5 that no one reads off at a glance).
inline constexpr double kStepMantissas[] = {1.0, 2.0, 5.0};

// A linear axis from `low` to `high`, with ticks at multiples of such a step
// that include both ends.
struct Axis {
  double low = 0, high = 1;
  double step = 1;
  std::vector<double> ticks;
};

// The smallest such axis that holds [low, high] with at most `maxTicks`
// ticks. A degenerate range is widened around its value.
Axis FitAxis(double low, double high, int maxTicks);

// Where `value` lies on a vertical axis drawn over `box` (top is high).
double YOf(const Axis& axis, const QRectF& box, double value);
double XOf(const Axis& axis, const QRectF& box, double value);

// Tick texts: every tick with the decimals its step needs, no more, in
// plain decimals ("50", "0.002"), never an exponent.
QString TickText(const Axis& axis, double value);

// Draws the ticks of a vertical axis left of `box`, their texts right-aligned
// against it, and light grid lines across the box.
void DrawValueTicks(QPainter& painter, const QRectF& box, const Axis& axis, double textRight);

// A text beside a panel, at the height of what it names.
struct Mark {
  QString text;
  double y;
  QColor colour;
  QRectF placed;  // where it went, set by PlaceMarks
};

// Moves the marks apart by at least `lineHeight`, keeping each as near its
// own height as it can and all of them within [top, bottom], then draws
// them from `x`.
void PlaceMarks(QPainter& painter, std::vector<Mark>& marks, double x, double width, double top,
                double bottom, double lineHeight);

}  // namespace ui::chart
