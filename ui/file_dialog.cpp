#include "ui/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

namespace ui {

int ExecFileDialog(QFileDialog* dialog) {
  const int result = dialog->exec();
  for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
    if (completer->popup()) completer->popup()->hide();
  }
  return result;
}

}  // namespace ui
