#pragma once

// A chart widget's drawing kept as a picture of its size: a repaint of a
// chart whose data, size, scale and font are unchanged copies the picture
// rather than drawing every band, line and text again. The picture may be
// drawn on a worker, for the size the widget had when the work was asked.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

namespace ui {

class ChartPicture {
 public:
  // What a picture was drawn for; any difference draws it again.
  struct Key {
    QSize size;  // the widget's
    qreal scale = 1;
    QFont font;
    QColor pen;  // the widget's foreground, a painter's first pen on it
    bool operator==(const Key&) const = default;
  };
  // The widget's now.
  static Key KeyOf(const QWidget& widget);
  // The same, with a font of its own, to draw with on a worker.
  static Key Detached(Key key);

  // `draw` (given the painter and the area, the widget's rectangle) onto a
  // new picture for `key`.
  using Drawing = std::function<void(QPainter&, const QRectF&)>;
  static QImage Draw(const Key& key, const Drawing& draw);

  // Paints `widget` from the picture, drawn afresh by `draw` first when
  // there is none or it was made for another key.
  void Paint(QWidget& widget, const Drawing& draw);

  // The data changed: `drawn` is its picture for `key`, or none, and the
  // next paint draws.
  void Replace(QImage drawn, Key key);

 private:
  QImage image_;
  Key key_;
};

}  // namespace ui
