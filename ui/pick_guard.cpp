#include "ui/pick_guard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace ui {
namespace {

// The list whose popup view `widget` (the view or its viewport) belongs to.
QComboBox* ListOfView(QAbstractItemView* view) {
  QWidget* container = view ? view->parentWidget() : nullptr;
  return qobject_cast<QComboBox*>(container ? container->parentWidget() : nullptr);
}

bool IsStepKey(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
         key == Qt::Key_PageDown;
}

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

PickGuard::PickGuard(QObject* parent) : QObject(parent) {}

// The popup view is watched from the moment the list first polishes its
// popup, which is before the popup shows: building every list's popup up
// front only to watch it would cost start-up more than the rest of the lists.
void PickGuard::Watch(QComboBox* list) {
  list->installEventFilter(this);
}

void PickGuard::WatchPopup(QComboBox* list) {
  list->view()->installEventFilter(this);
  list->view()->viewport()->installEventFilter(this);
}

bool PickGuard::eventFilter(QObject* watched, QEvent* event) {
  // A gesture ends where the user's next input begins: a step that picked
  // nothing (Down at the last item) must not hold the guard up over the
  // keys typed right after it, which may arrive before any queued call.
  if (IsInput(event->type())) picking_ = nullptr;
  QComboBox* list = nullptr;
  switch (event->type()) {
    case QEvent::ChildPolished:
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
          child && child->isWindow()) {
        if (auto* owner = qobject_cast<QComboBox*>(watched)) WatchPopup(owner);
      }
      break;
    case QEvent::KeyPress:
      if (IsStepKey(static_cast<QKeyEvent*>(event)->key()))
        list = qobject_cast<QComboBox*>(watched);
      break;
    case QEvent::Wheel:
      list = qobject_cast<QComboBox*>(watched);
      break;
    case QEvent::ShortcutOverride:
      if (IsEnterKey(static_cast<QKeyEvent*>(event)->key())) {
        list = ListOfView(qobject_cast<QAbstractItemView*>(watched));
      }
      break;
    case QEvent::MouseButtonRelease:
      if (auto* viewport = qobject_cast<QWidget*>(watched)) {
        list = ListOfView(qobject_cast<QAbstractItemView*>(viewport->parentWidget()));
      }
      break;
    default:
      break;
  }
  if (list) {
    picking_ = list;
    // Nor may it stay up when no input follows (a text set from code next).
    QMetaObject::invokeMethod(
        this,
        [this, list] {
          if (picking_ == list) picking_ = nullptr;
        },
        Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ui
