#include "ui/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QVariant>

namespace ui {
namespace {

// Kept on the window that the dialog, or the dialog that opened it, belongs to.
constexpr char kLastFolder[] = "uc3909LastFolder";

QObject* OwnerOf(QObject* dialog) {
  QObject* owner = dialog;
  while (owner->parent() != nullptr) owner = owner->parent();
  return owner;
}

}  // namespace

int ExecFileDialog(QFileDialog* dialog) {
  QObject* owner = OwnerOf(dialog);
  const QString last = owner->property(kLastFolder).toString();
  if (!last.isEmpty() && QFileInfo(last).isDir()) dialog->setDirectory(last);
  const int result = dialog->exec();
  for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
    if (completer->popup()) completer->popup()->hide();
  }
  if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
    owner->setProperty(kLastFolder, QFileInfo(dialog->selectedFiles().front()).absolutePath());
  }
  return result;
}

}  // namespace ui
