#include "ui/initial_text.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

#include "ui/layout_table.h"
#include "ui/qt_text.h"

namespace ui {
namespace {

// The text box of a field or of an editable list.
QLineEdit* EditOf(QObject* control) {
  if (auto* list = qobject_cast<QComboBox*>(control)) return list->lineEdit();
  return qobject_cast<QLineEdit*>(control);
}

bool ShowsInitialText(const QLineEdit* edit) {
  return edit != nullptr && edit->text() == ToQ(layout::kInitialText);
}

}  // namespace

InitialTextSelection::InitialTextSelection(QObject* parent) : QObject(parent) {}

void InitialTextSelection::Watch(QWidget* control) {
  control->installEventFilter(this);
  // A list's mouse events go to its text box, the focus to the list itself.
  if (auto* list = qobject_cast<QComboBox*>(control)) list->lineEdit()->installEventFilter(this);
}

bool InitialTextSelection::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    QLineEdit* edit = EditOf(watched);
    if (ShowsInitialText(edit)) {
      edit->selectAll();
      const bool byMouse = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
      clicked_ = byMouse ? edit : nullptr;
    }
  } else if (event->type() == QEvent::MouseButtonRelease && watched == clicked_) {
    // Unless the user dragged out a selection of their own.
    if (ShowsInitialText(clicked_) && !clicked_->hasSelectedText()) clicked_->selectAll();
    clicked_ = nullptr;
  } else if (event->type() == QEvent::FocusOut && EditOf(watched) == clicked_) {
    clicked_ = nullptr;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ui
