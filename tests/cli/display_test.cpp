// The display check: which platform the window is started on, or why it
// cannot be, for the sessions a user may start it from; and the real program
// started in a Wayland session that it cannot use.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <string>

#include "cli/display.h"

namespace {

struct SessionRow {
  const char* name;
  const char* qpaPlatform;
  const char* display;
  const char* waylandDisplay;
  const char* sessionType;
  bool waylandPlugin;    // Qt's Wayland plugin installed
  bool socket;           // the Wayland socket exists
  bool xReached;         // the X server answers
  const char* platform;  // QT_QPA_PLATFORM set to this; "" for none
  const char* missing;   // the message contains this; "" for a window
  int xConnections;      // how often the check connects to the X server
};

constexpr char kWindow[] = "";
constexpr char kKeep[] = "";

// clang-format off
constexpr SessionRow kSessions[] = {
  // name                                              QT_QPA_PLATFORM  DISPLAY WAYLAND_DISPLAY  session    plugin socket X      platform    missing                          X
  {"X11 desktop",                                      "",              ":0",   "",              "x11",     false, false, true,  kKeep,      kWindow,                         1},
  {"X11 server gone",                                  "",              ":0",   "",              "x11",     false, false, false, kKeep,      "DISPLAY=:0",                    1},
  {"nothing set",                                      "",              "",     "",              "",        false, false, true,  kKeep,      "neither DISPLAY nor",           0},
  {"Wayland with its plugin: X untouched",             "",              ":0",   "wayland-0",     "wayland", true,  true,  true,  kKeep,      kWindow,                         0},
  {"Wayland without the plugin, XWayland there",       "",              ":0",   "wayland-0",     "wayland", false, true,  true,  "xcb",      kWindow,                         1},
  {"Wayland without the plugin, no DISPLAY",           "",              "",     "wayland-0",     "wayland", false, true,  true,  kKeep,      "qt6-wayland",                   0},
  {"Wayland socket gone, no DISPLAY",                  "",              "",     "wayland-1",     "",        true,  false, true,  kKeep,      "/run/user/1000/wayland-1",      0},
  {"Wayland socket gone, XWayland there",              "",              ":1",   "wayland-1",     "",        true,  false, true,  "xcb",      kWindow,                         1},
  {"Wayland session type alone, no plugin",            "",              ":0",   "",              "wayland", false, false, true,  "xcb",      kWindow,                         1},
  {"Wayland asked for, no plugin, X there",            "wayland",       ":0",   "",              "",        false, false, true,  "xcb",      kWindow,                         1},
  {"Wayland asked for, no plugin, X gone",             "wayland",       ":0",   "",              "",        false, false, false, kKeep,      "DISPLAY=:0",                    1},
  {"Wayland asked for, no plugin, no DISPLAY",         "wayland",       "",     "",              "",        false, false, true,  kKeep,      "qt6-wayland",                   0},
  {"Wayland then X asked for, no plugin",              "wayland;xcb",   ":0",   "",              "",        false, false, true,  "xcb",      kWindow,                         1},
  {"an EGL Wayland with arguments, usable",            "wayland-egl:x", "",     "wayland-0",     "",        true,  true,  true,  kKeep,      kWindow,                         0},
  {"X asked for, server gone",                         "xcb",           ":0",   "wayland-0",     "wayland", true,  true,  false, kKeep,      "DISPLAY=:0",                    1},
  {"X asked for without DISPLAY",                      "xcb",           "",     "",              "",        false, false, true,  kKeep,      "neither DISPLAY nor",           0},
  {"offscreen is Qt's to judge",                       "offscreen",     "",     "",              "",        false, false, false, kKeep,      kWindow,                         0},
};
// clang-format on

}  // namespace

class DisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void sessions_data();
  void sessions();
  void socketLookedUpWhereTheClientLooks_data();
  void socketLookedUpWhereTheClientLooks();
  void unusableWaylandStartEndsWithOneLine_data();
  void unusableWaylandStartEndsWithOneLine();
};

void DisplayTest::sessions_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < static_cast<int>(std::size(kSessions)); ++i) {
    QTest::newRow(kSessions[i].name) << i;
  }
}

void DisplayTest::sessions() {
  QFETCH(int, row);
  const SessionRow& r = kSessions[row];
  int connections = 0;
  QStringList pluginsAsked;
  cli::DisplaySession session{r.qpaPlatform,
                              r.display,
                              r.waylandDisplay,
                              r.sessionType,
                              "/run/user/1000",
                              [&](std::string_view p) {
                                pluginsAsked << QString::fromUtf8(p.data(), qsizetype(p.size()));
                                return r.waylandPlugin;
                              },
                              [&](const std::string&) { return r.socket; },
                              [&] {
                                ++connections;
                                return r.xReached;
                              }};
  const cli::DisplayChoice choice = cli::ChooseDisplay(session);
  QCOMPARE(QString::fromStdString(choice.platform.value_or("")), QString::fromUtf8(r.platform));
  if (*r.missing == '\0') {
    QVERIFY2(!choice.missing, choice.missing ? choice.missing->c_str() : "");
  } else {
    QVERIFY(choice.missing);
    QVERIFY2(choice.missing->find(r.missing) != std::string::npos, choice.missing->c_str());
    // One line, the program's name first.
    QVERIFY(choice.missing->starts_with("uc3909-design: "));
    QCOMPARE(std::count(choice.missing->begin(), choice.missing->end(), '\n'), 1);
    QVERIFY(choice.missing->ends_with('\n'));
  }
  QCOMPARE(connections, r.xConnections);
  // A plugin is asked for by the platform's name without its arguments.
  for (const QString& asked : pluginsAsked) QVERIFY2(!asked.contains(':'), qPrintable(asked));
}

// WAYLAND_DISPLAY names a socket under XDG_RUNTIME_DIR, or anywhere when it
// is a full path; unset, it is wayland-0.
void DisplayTest::socketLookedUpWhereTheClientLooks_data() {
  QTest::addColumn<QString>("waylandDisplay");
  QTest::addColumn<QString>("runtimeDir");
  QTest::addColumn<QString>("looked");  // "" when none can be
  QTest::newRow("a name") << "wayland-1"
                          << "/run/user/7"
                          << "/run/user/7/wayland-1";
  QTest::newRow("unset") << ""
                         << "/run/user/7"
                         << "/run/user/7/wayland-0";
  QTest::newRow("a full path") << "/tmp/w"
                               << "/run/user/7"
                               << "/tmp/w";
  QTest::newRow("a full path, no runtime folder") << "/tmp/w"
                                                  << ""
                                                  << "/tmp/w";
  QTest::newRow("a name, no runtime folder") << "wayland-1"
                                             << ""
                                             << "";
}

void DisplayTest::socketLookedUpWhereTheClientLooks() {
  QFETCH(QString, waylandDisplay);
  QFETCH(QString, runtimeDir);
  QFETCH(QString, looked);
  QStringList asked;
  cli::DisplaySession session{"wayland",
                              "",
                              waylandDisplay.toStdString(),
                              "wayland",
                              runtimeDir.toStdString(),
                              [](std::string_view) { return true; },
                              [&](const std::string& path) {
                                asked << QString::fromStdString(path);
                                return false;
                              },
                              [] { return false; }};
  const cli::DisplayChoice choice = cli::ChooseDisplay(session);
  QCOMPARE(asked, looked.isEmpty() ? QStringList() : QStringList{looked});
  QVERIFY(choice.missing);
}

// The real program, in a Wayland session it cannot use and without DISPLAY,
// or with DISPLAY naming no server: one line and status 1, no Qt abort.
void DisplayTest::unusableWaylandStartEndsWithOneLine_data() {
  QTest::addColumn<QStringList>("environment");
  QTest::addColumn<bool>("fakePlugin");  // a Wayland plugin file where Qt looks
  QTest::addColumn<QString>("says");
  QTest::newRow("WAYLAND_DISPLAY set, no DISPLAY")
      << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false << "Wayland";
  QTest::newRow("QT_QPA_PLATFORM=wayland")
      << QStringList{"QT_QPA_PLATFORM=wayland"} << false << "Wayland";
  QTest::newRow("plugin there, no compositor")
      << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true << "/wayland-0";
  QTest::newRow("Wayland asked for, DISPLAY names no server")
      << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:987"} << false << "DISPLAY=:987";
}

void DisplayTest::unusableWaylandStartEndsWithOneLine() {
  QFETCH(QStringList, environment);
  QFETCH(bool, fakePlugin);
  QFETCH(QString, says);
  QTemporaryDir runtime;  // no compositor's socket in it
  QVERIFY(runtime.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                           "QT_QPA_PLATFORM_PLUGIN_PATH"}) {
    env.remove(QString::fromLatin1(name));
  }
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  if (fakePlugin) {
    QFile plugin(runtime.filePath(QStringLiteral("libqwayland-generic.so")));
    QVERIFY(plugin.open(QIODevice::WriteOnly));
    env.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), runtime.path());
  }
  for (const QString& e : environment) env.insert(e.section('=', 0, 0), e.section('=', 1));
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(UC3909_PROGRAM), {});
  QVERIFY(program.waitForFinished(30000));
  const QString err = QString::fromUtf8(program.readAllStandardError());
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 1);
  QVERIFY2(err.startsWith(QStringLiteral("uc3909-design: ")), qPrintable(err));
  QCOMPARE(err.count('\n'), 1);
  QVERIFY2(err.contains(says), qPrintable(err));
  QVERIFY(program.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(DisplayTest)
#include "display_test.moc"
