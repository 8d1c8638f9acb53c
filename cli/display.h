#pragma once

// Whether the window can be shown: asked before the window toolkit starts,
// because Qt aborts with a multi-line message (and a core dump) when the
// platform it tries has no plugin or no display to connect to.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// One line for standard error, naming the display that is missing or cannot
// be reached; empty when the window may be tried. Where the Wayland session
// asked for cannot be used (no plugin, no socket) and DISPLAY is set, it
// sets QT_QPA_PLATFORM=xcb, so that Qt takes the X server instead. When it
// reached an X server, its connection stays open until ReleaseDisplayCheck:
// a server with no other client resets as its last client leaves, and Qt,
// connecting just then, would find it gone.
std::optional<std::string> MissingDisplay();

// Qt has its own connection now (call it once the application object exists).
void ReleaseDisplayCheck();

// The session as the check sees it, and what it asks of the system.
struct DisplaySession {
  std::string qpaPlatform;                                   // QT_QPA_PLATFORM
  std::string display;                                       // DISPLAY
  std::string waylandDisplay;                                // WAYLAND_DISPLAY
  std::string sessionType;                                   // XDG_SESSION_TYPE
  std::string runtimeDir;                                    // XDG_RUNTIME_DIR
  std::function<bool(std::string_view platform)> hasPlugin;  // Qt's platform plugin is installed
  std::function<bool(const std::string& path)> isSocket;
  std::function<bool()> reachX;  // connects to DISPLAY
};

struct DisplayChoice {
  std::optional<std::string> platform;  // to set as QT_QPA_PLATFORM first
  std::optional<std::string> missing;   // or why there is no display, one line
};

// The platforms in the order Qt 6 tries them (QT_QPA_PLATFORM's list, or
// Wayland where the session names one, then X11 where DISPLAY is set), the
// first usable one taken; X11 where DISPLAY is set when none is.
DisplayChoice ChooseDisplay(const DisplaySession& session);

}  // namespace cli
