#include "ui/dialog_geometry.h"

#include <QDialog>
#include <QScreen>

#include <algorithm>

namespace ui {

void FitIntoScreen(QDialog* dialog) {
  QWidget* parent = dialog->parentWidget();
  QScreen* screen = parent ? parent->screen() : dialog->screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // The frame the window manager adds: as the parent's, or none before any
  // window was shown.
  QSize frame(0, 0);
  if (parent && parent->window()->isVisible()) {
    const QWidget* w = parent->window();
    frame = w->frameGeometry().size() - w->geometry().size();
  }
  const QSize room = available.size() - frame;
  const QSize wanted = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
  const QSize size = wanted.boundedTo(room).expandedTo(dialog->minimumSize());
  dialog->resize(size);
  QPoint at = available.center() - QPoint(size.width() / 2, size.height() / 2);
  if (parent && parent->window()->isVisible()) {
    at = parent->window()->frameGeometry().center() -
         QPoint((size.width() + frame.width()) / 2, (size.height() + frame.height()) / 2);
  }
  const QSize whole = size + frame;
  at.setX(std::clamp(at.x(), available.left(),
                     std::max(available.left(), available.right() + 1 - whole.width())));
  at.setY(std::clamp(at.y(), available.top(),
                     std::max(available.top(), available.bottom() + 1 - whole.height())));
  dialog->move(at);
}

}  // namespace ui
