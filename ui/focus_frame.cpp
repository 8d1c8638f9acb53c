#include "ui/focus_frame.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace ui {
namespace {

class FocusFrameStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    // As the style itself shows focus: once the keyboard has moved it.
    if (element != CE_PushButton || !(option->state & State_HasFocus) ||
        !(option->state & State_KeyboardFocusChange)) {
      return;
    }
    const QRect inside = subElementRect(SE_PushButtonFocusRect, option, widget);
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(inside.adjusted(0, 0, -1, -1));
    painter->restore();
  }
};

// One for the whole program, over the application's own style, kept as long
// as the application so no button outlives it.
QStyle* TheStyle() {
  static QStyle* style = [] {
    auto* s = new FocusFrameStyle(QStyleFactory::create(QApplication::style()->name()));
    s->setParent(qApp);
    return s;
  }();
  return style;
}

}  // namespace

void ShowFocusFrame(QPushButton* button) {
  button->setStyle(TheStyle());
}

}  // namespace ui
