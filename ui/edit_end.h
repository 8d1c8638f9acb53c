#pragma once

// When the user's edit of a text field ends: Enter in it, or the focus
// leaving it for another control (Tab, a click elsewhere). A menu, a popup
// or another window taking the focus for a moment ends nothing: the user
// comes back to the same caret, and a command run from there ends the edit
// itself. A paste (its key, the middle button) or a change made from the
// field's own menu is an edit whole, so it ends at once.

#include <QObject>

class QLineEdit;

namespace ui {

class EditEnd : public QObject {
  Q_OBJECT

 public:
  explicit EditEnd(QObject* parent);

  void Watch(QLineEdit* field);

 signals:
  void ended(QLineEdit* field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
