#include "ui/application.h"

#include <QApplication>
#include <QString>

#include <cstdio>

#include "appinfo/app_info.h"

namespace ui {

void SetUpApplication(QApplication& app) {
  if (!appinfo::SetUpCoreApplication(app)) {
    // Not fatal, but the user would meet English buttons in a Chinese
    // program; say which package brings the catalogue.
    std::fprintf(stderr,
                 "%s: 未找到 Qt 的中文翻译 qtbase_zh_CN.qm（Debian 包 "
                 "qt6-translations-l10n），标准按钮将显示英文\n",
                 appinfo::kProgramName);
  }
  // The main window's own title: the platform appends the display name to
  // a window title that does not already end with it.
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(appinfo::kDisplayName));
  // Wayland matches a window to its desktop entry by this name.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(appinfo::kProgramName));
}

}  // namespace ui
