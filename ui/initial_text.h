#pragma once

// An entry control that still shows its initial text "输入" selects it
// whole whenever it gets the focus (at start-up, by mouse, by Tab), so the
// first key the user types replaces it instead of landing behind it, where
// "输入12" would read as 0.

#include <QObject>

class QLineEdit;
class QWidget;

namespace ui {

class InitialTextSelection : public QObject {
  Q_OBJECT

 public:
  explicit InitialTextSelection(QObject* parent);

  // `control` is a text field or an editable list.
  void Watch(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The field whose mouse press gave it the focus: the press puts the caret
  // where it lands, so the selection is made again when the button is up.
  QLineEdit* clicked_ = nullptr;
};

}  // namespace ui
