#include "cli/display.h"

#include <cstdlib>
#include <string_view>

#if defined(UC3909_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace cli {

namespace {

[[maybe_unused]] bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<std::string> MissingDisplay() {
#if defined(__unix__) && !defined(__APPLE__)
  // QT_QPA_PLATFORM and a Wayland session are Qt's to judge; only the plain
  // X11 case, which Qt would take, is checked here.
  if (IsSet("QT_QPA_PLATFORM") || IsSet("WAYLAND_DISPLAY")) return std::nullopt;
  if (!IsSet("DISPLAY")) {
    return "uc3909-design: 没有图形显示：DISPLAY 与 WAYLAND_DISPLAY 均未设置，请在桌面会话中启动"
           " (no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it from a desktop"
           " session)\n";
  }
#if defined(UC3909_HAVE_XCB)
  // A set DISPLAY can still be stale (an ended ssh forward, a stopped
  // server). One connection costs a round trip; Qt opens its own after.
  const char* session = std::getenv("XDG_SESSION_TYPE");
  if (session == nullptr || std::string_view(session) != "wayland") {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reached) {
      const std::string display = std::getenv("DISPLAY");
      return "uc3909-design: 无法连接到图形显示 DISPLAY=" + display +
             "，请在桌面会话中启动 (cannot connect to the display DISPLAY=" + display +
             "; start it from a desktop session)\n";
    }
  }
#endif
#endif
  return std::nullopt;
}

}  // namespace cli
