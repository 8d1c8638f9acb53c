#include "ui/report/chart_picture.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace ui {

ChartPicture::Key ChartPicture::KeyOf(const QWidget& widget) {
  Key key;
  key.size = widget.size();
  key.scale = widget.devicePixelRatioF();
  key.font = widget.font();
  key.pen = widget.palette().color(widget.foregroundRole());
  return key;
}

ChartPicture::Key ChartPicture::Detached(Key key) {
  // A font caches what it resolves to as it is used, which two threads must
  // not do to one at once: a change detaches the copy, the same value set
  // back leaves it as it was.
  const qreal spacing = key.font.wordSpacing();
  key.font.setWordSpacing(spacing + 1);
  key.font.setWordSpacing(spacing);
  return key;
}

QImage ChartPicture::Draw(const Key& key, const Drawing& draw) {
  // Opaque, as the window it is copied onto: text is smoothed as it would
  // be there.
  QImage image((QSizeF(key.size) * key.scale).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(key.scale);
  QPainter p(&image);
  // As QPainter(&widget) would begin.
  p.setPen(QPen(key.pen, 1));
  p.setFont(key.font);
  draw(p, QRectF(QPointF(0, 0), QSizeF(key.size)));
  return image;
}

void ChartPicture::Paint(QWidget& widget, const Drawing& draw) {
  const Key now = KeyOf(widget);
  if (image_.isNull() || !(key_ == now)) {
    image_ = Draw(now, draw);
    key_ = now;
  }
  QPainter p(&widget);
  p.drawImage(QPointF(0, 0), image_);
}

void ChartPicture::Replace(QImage drawn, Key key) {
  image_ = std::move(drawn);
  key_ = std::move(key);
}

}  // namespace ui
