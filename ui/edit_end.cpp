#include "ui/edit_end.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

EditEnd::EditEnd(QObject* parent) : QObject(parent) {}

void EditEnd::Watch(QLineEdit* field) {
  field->installEventFilter(this);
  connect(field, &QLineEdit::returnPressed, this, [this, field] { emit ended(field); });
}

bool EditEnd::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field) return false;
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::MenuBarFocusReason) {
      emit ended(field);
    }
  } else if (event->type() == QEvent::KeyPress && !field->isReadOnly() &&
             static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
    // The field's own paste from the clipboard, then the end of the edit.
    field->paste();
    emit ended(field);
    return true;
  }
  return false;
}

}  // namespace ui
