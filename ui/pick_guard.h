#pragma once

// A list's pick changes its text before the list reports the pick. That text
// change belongs to the pick and must not also run the list's change
// handling. The guard watches the gestures that pick (release on an item,
// Enter in the open list, the arrow and page keys and the wheel on the
// closed list) and says, while one is under way, which list it is picking
// in. It drops when the pick is reported, at the user's next input, and at
// the next turn of the event loop, whichever comes first.

#include <QObject>

class QComboBox;

namespace ui {

class PickGuard : public QObject {
  Q_OBJECT

 public:
  explicit PickGuard(QObject* parent);

  // The popup's filters are installed when the list first polishes its
  // popup, after the popup's own filters, so the guard sees a gesture
  // before the list acts on it.
  void Watch(QComboBox* list);

  // True while a picking gesture on `list` is changing its text.
  bool IsPicking(const QComboBox* list) const { return picking_ == list; }

  // The pick has been reported; its gesture is over.
  void PickDone() { picking_ = nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchPopup(QComboBox* list);

  QComboBox* picking_ = nullptr;
};

}  // namespace ui
