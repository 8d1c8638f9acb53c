#include "cli/command_line.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>
#include <string>

#include "appinfo/app_info.h"
#include "cli/display.h"
#include "cli/run.h"
#include "ui/report/report_export.h"

namespace cli {
namespace {

// The window's own PDF of the report, drawn without a display: the
// offscreen platform needs none, whatever the session has.
std::string OffscreenPdf(const report::Report& report, std::string& refusal) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The toolkit's notes on its set-up (no XDG_RUNTIME_DIR, say) are no
  // business of a report's reader.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  int argc = 1;
  char name[] = "uc3909-design";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  appinfo::SetUpCoreApplication(app);
  const QByteArray pdf = ui::ExportBytes(report, ui::ExportKind::Pdf);
  qInstallMessageHandler(previous);
  if (pdf.isEmpty()) refusal = "绘制失败";
  return pdf.toStdString();
}

}  // namespace

Program WindowProgram() {
  return {appinfo::kProgramName, true, OffscreenPdf};
}

std::optional<int> RunCommandLine(int argc, char* argv[]) {
  if (argc <= 1) {
    if (const std::optional<std::string> missing = MissingDisplay()) {
      std::fputs(missing->c_str(), stderr);
      return 1;
    }
    return std::nullopt;
  }
  return Run(ArgumentsOf(argc, argv), WindowProgram());
}

}  // namespace cli
