#include "ui/warning_box.h"

#include <QMessageBox>

namespace ui {

void ShowWarning(QWidget* parent, const QString& text, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("错误提示"), text, QMessageBox::Ok, parent);
  box.setInformativeText(reason);
  box.exec();
}

}  // namespace ui
