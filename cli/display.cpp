#include "cli/display.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#if defined(__unix__) && !defined(__APPLE__)
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>

#include <sys/stat.h>
#endif

#include "appinfo/app_info.h"

#if defined(UC3909_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace cli {

namespace {

// A line about the program, as every line it prints starts.
std::string Said(std::string_view text) {
  return std::string(appinfo::kProgramName) + ": " + std::string(text);
}

constexpr std::string_view kNoDisplay =
    "没有图形显示：DISPLAY 与 WAYLAND_DISPLAY 均未设置，请在桌面会话中启动"
    " (no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it from a desktop"
    " session)\n";
constexpr std::string_view kNoWaylandPlugin =
    "无法使用 Wayland 显示：未安装 Qt 的 Wayland 平台插件，且 DISPLAY 未设置，"
    "请安装 qt6-wayland 或在 X11 会话中启动 (cannot use the Wayland display: Qt's Wayland"
    " platform plugin is not installed, and DISPLAY is not set; install qt6-wayland or start"
    " it from an X11 session)\n";

std::string NoWaylandSocket(const std::string& path) {
  return Said("无法使用 Wayland 显示：找不到其套接字 ") + path +
         "，且 DISPLAY 未设置，请在桌面会话中启动 (cannot use the Wayland display: no socket at " +
         path + ", and DISPLAY is not set; start it from a desktop session)\n";
}

std::string Unreached(const std::string& display) {
  return Said("无法连接到图形显示 DISPLAY=") + display +
         "，请在桌面会话中启动 (cannot connect to the display DISPLAY=" + display +
         "; start it from a desktop session)\n";
}

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    if (end > start) items.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// A platform's name without its arguments ("wayland-egl:opt" is "wayland-egl").
std::string_view Base(std::string_view platform) {
  return platform.substr(0, platform.find(':'));
}

// Where the Wayland client library looks for the compositor's socket.
std::string WaylandSocket(const DisplaySession& s) {
  const std::string name = s.waylandDisplay.empty() ? "wayland-0" : s.waylandDisplay;
  if (name.front() == '/') return name;
  return s.runtimeDir.empty() ? std::string() : s.runtimeDir + "/" + name;
}

}  // namespace

DisplayChoice ChooseDisplay(const DisplaySession& s) {
  std::vector<std::string> candidates;
  if (!s.qpaPlatform.empty()) {
    candidates = SplitList(s.qpaPlatform);
  } else {
    if (!s.waylandDisplay.empty() || s.sessionType == "wayland") candidates.emplace_back("wayland");
    if (!s.display.empty()) candidates.emplace_back("xcb");
  }

  // One connection at most, whatever asks for it.
  std::optional<bool> reached;
  const auto reachX = [&] {
    if (!reached) reached = !s.display.empty() && s.reachX();
    return *reached;
  };
  std::optional<std::string> waylandProblem;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string_view base = Base(candidates[i]);
    bool usable = true;  // any other platform is Qt's to judge
    if (base.starts_with("wayland")) {
      const std::string socket = WaylandSocket(s);
      if (!s.hasPlugin(base)) {
        waylandProblem = Said(kNoWaylandPlugin);
        usable = false;
      } else if (socket.empty() || !s.isSocket(socket)) {
        waylandProblem = NoWaylandSocket(socket.empty() ? "$XDG_RUNTIME_DIR/wayland-0" : socket);
        usable = false;
      }
    } else if (base == "xcb") {
      usable = reachX();
    }
    // Past the ones that cannot work, Qt starts right at this one.
    if (usable) return {i == 0 ? std::nullopt : std::optional(candidates[i]), std::nullopt};
  }

  if (!s.display.empty()) {
    if (reachX()) return {"xcb", std::nullopt};
    return {std::nullopt, Unreached(s.display)};
  }
  if (waylandProblem) return {std::nullopt, waylandProblem};
  return {std::nullopt, Said(kNoDisplay)};
}

#if defined(__unix__) && !defined(__APPLE__)
namespace {

#if defined(UC3909_HAVE_XCB)
xcb_connection_t* heldConnection = nullptr;
#endif

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The plugin files of Debian's Qt: "wayland" is libqwayland-generic.so,
// "wayland-egl" libqwayland-egl.so, "xcb" libqxcb.so. Qt looks in
// QT_QPA_PLATFORM_PLUGIN_PATH, then in the platforms folder of QT_PLUGIN_PATH
// and of its own plugin folder.
bool HasPlatformPlugin(std::string_view platform) {
  const QString name = QString::fromUtf8(platform.data(), static_cast<qsizetype>(platform.size()));
  const QString file =
      QStringLiteral("libq%1.so")
          .arg(name == QLatin1String("wayland") ? QStringLiteral("wayland-generic") : name);
  QStringList folders;
  if (const QString only = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !only.isEmpty()) {
    folders << only;
  }
  const QStringList roots =
      qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts) +
      QStringList{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
  for (const QString& root : roots) folders << root + QStringLiteral("/platforms");
  for (const QString& folder : folders) {
    if (QFileInfo::exists(folder + QLatin1Char('/') + file)) return true;
  }
  return false;
}

bool IsSocket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A set DISPLAY can still be stale (an ended ssh forward, a stopped
// server). One connection costs a round trip.
bool ReachX() {
#if defined(UC3909_HAVE_XCB)
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return false;
  }
  heldConnection = connection;
#endif
  return true;
}

}  // namespace
#endif

std::optional<std::string> MissingDisplay() {
#if defined(__unix__) && !defined(__APPLE__)
  const DisplaySession session{Variable("QT_QPA_PLATFORM"),
                               Variable("DISPLAY"),
                               Variable("WAYLAND_DISPLAY"),
                               Variable("XDG_SESSION_TYPE"),
                               Variable("XDG_RUNTIME_DIR"),
                               HasPlatformPlugin,
                               IsSocket,
                               ReachX};
  const DisplayChoice choice = ChooseDisplay(session);
  if (choice.platform) ::setenv("QT_QPA_PLATFORM", choice.platform->c_str(), 1);
  return choice.missing;
#else
  return std::nullopt;
#endif
}

void ReleaseDisplayCheck() {
#if defined(UC3909_HAVE_XCB)
  if (heldConnection != nullptr) xcb_disconnect(heldConnection);
  heldConnection = nullptr;
#endif
}

}  // namespace cli
