#include <QApplication>

#include <optional>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/display.h"
#include "ui/application.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
  cli::SetUpConsole(argc > 1);
  // Arguments, and a start without a display, are answered before the
  // window toolkit starts: they need no display.
  if (const std::optional<int> status = cli::RunCommandLine(argc, argv)) return *status;

  QApplication app(argc, argv);
  // Qt has connected to the display: the check's own connection may go.
  cli::ReleaseDisplayCheck();
  ui::SetUpApplication(app);
  ui::MainWindow window;
  window.show();
  return app.exec();
}
