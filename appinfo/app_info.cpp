#include "appinfo/app_info.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include "uc3909/version.h"

namespace appinfo {

namespace {

// The program speaks Chinese only, so Qt's Chinese catalogue is loaded by
// name whatever the user's locale says. qtbase holds the standard buttons,
// the file dialogs and the command-line parser's texts. qt_zh_CN is only an
// umbrella that pulls qtbase in again (and modules we do not use); it is the
// fallback for an installation that has no separate qtbase catalogue.
constexpr const char* kCatalogues[] = {"qtbase_zh_CN", "qt_zh_CN"};

}  // namespace

bool SetUpCoreApplication(QCoreApplication& app) {
  QCoreApplication::setApplicationName(QString::fromLatin1(kProgramName));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(uc3909::kVersion));

  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalogue : kCatalogues) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QString::fromLatin1(catalogue), folder) &&
        QCoreApplication::installTranslator(translator)) {
      return true;
    }
    delete translator;
  }
  return false;
}

}  // namespace appinfo
