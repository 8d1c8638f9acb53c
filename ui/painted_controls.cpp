#include "ui/painted_controls.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ui/look.h"

namespace ui {

PaintedButton::PaintedButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void PaintedButton::paintEvent(QPaintEvent*) {
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  const QColor face = palette().color(group, QPalette::Button);
  const QColor caption = palette().color(group, QPalette::ButtonText);
  const bool focused = hasFocus();
  const qreal edge = focused ? 2 : 1;

  // The corners outside the rounded frame show what lies beneath.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(focused ? caption : face.darker(160), edge));
  p.setBrush(isDown() ? face.darker(115) : face);
  const qreal inset = edge / 2;
  p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 2, 2);
  p.setPen(caption);
  // A caption in the face of the controls around it, only larger or
  // smaller, is their font under a scale: the same glyphs, without a font
  // engine of its own.
  const QFont own = font();
  const QFont around = parentWidget() ? parentWidget()->font() : own;
  QFont resized = own;
  if (around.pixelSize() > 0) resized.setPixelSize(around.pixelSize());
  if (own.pixelSize() > 0 && own.pixelSize() != around.pixelSize() && resized == around) {
    const qreal scale = static_cast<qreal>(own.pixelSize()) / around.pixelSize();
    p.setFont(around);
    p.scale(scale, scale);
    p.drawText(QRectF(0, 0, width() / scale, height() / scale), Qt::AlignCenter, text());
  } else {
    p.drawText(rect(), Qt::AlignCenter, text());
  }
}

FittedLabel::FittedLabel(QWidget* parent) : QLabel(parent) {
  // Its texts are captions and numbers, drawn as they are.
  setTextFormat(Qt::PlainText);
}

void FittedLabel::setTextScale(qreal scale) {
  if (scale == scale_) return;
  scale_ = scale;
  update();
}

void FittedLabel::paintEvent(QPaintEvent* event) {
  if (scale_ >= 1 || text().isEmpty()) {
    QLabel::paintEvent(event);
    return;
  }
  // As QLabel draws plain text, with the text's box widened by the scale
  // about the point its alignment holds still.
  QPainter p(this);
  drawFrame(&p);
  QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
  if (indent() > 0) {
    if (align & Qt::AlignLeft) box.setLeft(box.left() + indent());
    if (align & Qt::AlignRight) box.setRight(box.right() - indent());
  }
  const qreal wide = box.width() / scale_;
  qreal anchor = box.left();
  qreal from = 0;
  if (align & Qt::AlignRight) {
    anchor = box.left() + box.width();
    from = -wide;
  } else if (align & Qt::AlignHCenter) {
    anchor = box.left() + box.width() / 2.0;
    from = -wide / 2;
  }
  p.translate(anchor, 0);
  p.scale(scale_, 1);
  QStyleOption option;
  option.initFrom(this);
  style()->drawItemText(&p, QRectF(from, box.top(), wide, box.height()).toAlignedRect(),
                        static_cast<int>(align), option.palette, isEnabled(), text(),
                        foregroundRole());
}

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {
  // Every pixel is painted here: nothing beneath needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureLabel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  PaintBackground(p, event->rect());
}

}  // namespace ui
