#include "ui/warning_box.h"

#include <QMessageBox>

#include "ui/qt_text.h"

namespace ui {

void ShowWarning(QWidget* parent, const QString& text, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, ToQ(kWarningTitle), text, QMessageBox::Ok, parent);
  box.setInformativeText(reason);
  box.exec();
}

}  // namespace ui
