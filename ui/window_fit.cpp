#include "ui/window_fit.h"

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

namespace ui {
namespace {

// The frame the platform adds around the window, where it is known yet.
QSize FrameOf(const QMainWindow* window) {
  if (!window->windowHandle()) return {0, 0};
  const QMargins m = window->windowHandle()->frameMargins();
  return {m.left() + m.right(), m.top() + m.bottom()};
}

// Sizes the window to its natural size, bounded by the room the screen's
// available area leaves inside the frame; a scroll bar needed in one
// direction takes its room from the other.
class Fitter : public QObject {
 public:
  Fitter(QMainWindow* window, QScrollArea* scroll, QSize natural)
      : QObject(window), window_(window), scroll_(scroll), natural_(natural) {
    window->installEventFilter(this);
    Fit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move)) {
      Fit();
    }
    return false;
  }

 private:
  void Fit() {
    const QScreen* screen = window_->screen();
    if (!screen) return;
    const QSize room = screen->availableGeometry().size() - FrameOf(window_);
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    QSize wanted = natural_;
    if (natural_.height() > room.height()) wanted.rwidth() += bar;
    if (natural_.width() > room.width()) wanted.rheight() += bar;
    const QSize size = wanted.boundedTo(room).expandedTo(QSize(1, 1));
    if (window_->minimumSize() != size || window_->maximumSize() != size) {
      window_->setFixedSize(size);
    }
  }

  QMainWindow* const window_;
  QScrollArea* const scroll_;
  const QSize natural_;
};

}  // namespace

bool ScreenTooSmall(const QScreen* screen, const QSize& size, const QSize& frame) {
  if (!screen || screen->name().isEmpty()) return false;
  const QSize available = screen->availableGeometry().size();
  const QSize whole = size + frame;
  return whole.width() > available.width() || whole.height() > available.height();
}

bool ScrollClientAreaIfTooSmall(QMainWindow* window) {
  const QSize natural = window->sizeHint();
  if (!ScreenTooSmall(window->screen(), natural, FrameOf(window))) return false;
  QWidget* client = window->takeCentralWidget();
  auto* scroll = new QScrollArea(window);
  scroll->setObjectName(QStringLiteral("ClientScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(false);
  scroll->setWidget(client);
  window->setCentralWidget(scroll);
  new Fitter(window, scroll, natural);
  return true;
}

}  // namespace ui
