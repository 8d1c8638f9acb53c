#include "ui/painted_controls.h"

#include <QPaintEvent>

#include <QPainter>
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
  p.drawText(rect(), Qt::AlignCenter, text());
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
