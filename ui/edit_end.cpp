#include "ui/edit_end.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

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
  } else if (event->type() == QEvent::ContextMenu) {
    // The field's own menu, as it would show it; an entry of it that changes
    // the text (a paste, a cut, an undo) is an edit whole.
    // Each entry's own change comes first: it was connected as the menu was
    // made (the menu tells of its pick before the entry acts).
    QMenu* menu = field->createStandardContextMenu();
    for (QAction* entry : menu->actions()) {
      connect(entry, &QAction::triggered, this, [this, field, before = field->text()] {
        if (field->text() != before) emit ended(field);
      });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  } else if (event->type() == QEvent::MouseButtonRelease && !field->isReadOnly()) {
    // The middle button pastes the selection where it is released, as the
    // field itself does on X11.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
    field->deselect();
    field->setCursorPosition(field->cursorPositionAt(mouse->position().toPoint()));
    field->insert(clipboard->text(QClipboard::Selection));
    emit ended(field);
    return true;
  }
  return false;
}

}  // namespace ui
