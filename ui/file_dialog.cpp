#include "ui/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>

namespace ui {
namespace {

// Kept on the window that the dialog, or the dialog that opened it, belongs to.
constexpr char kLastFolder[] = "uc3909LastFolder";

constexpr char kFollowsType[] = "uc3909SuffixFollowsType";

// "文本文件(*.txt)" has the suffix "txt"; "所有文件(*)" and "所有文件(*.*)" none.
QString SuffixOf(const QString& nameFilter) {
  static const QRegularExpression single(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)$"));
  const QRegularExpressionMatch match = single.match(nameFilter);
  return match.hasMatch() ? match.captured(1) : QString();
}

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

void AddChosenTypeSuffix(QFileDialog* dialog) {
  dialog->setDefaultSuffix(SuffixOf(dialog->selectedNameFilter()));
  if (dialog->property(kFollowsType).toBool()) return;
  dialog->setProperty(kFollowsType, true);
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                   [dialog](const QString& filter) { dialog->setDefaultSuffix(SuffixOf(filter)); });
}

}  // namespace ui
