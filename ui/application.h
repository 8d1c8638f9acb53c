#pragma once

// Process-wide set-up before the first window: names, version, Qt's Chinese
// translations. The program calls it, and so does every host of MainWindow.

class QApplication;

namespace ui {

void SetUpApplication(QApplication& app);

}  // namespace ui
