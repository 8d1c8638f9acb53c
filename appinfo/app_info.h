#pragma once

// The program's name and version, and the set-up that every way of starting
// it shares (the window as well as the command line).

class QCoreApplication;

namespace appinfo {

// The executable's name, and the application name Qt reports.
inline constexpr char kProgramName[] = "uc3909-design";
// The name a user sees: the window's caption, the desktop's display name (UTF-8).
inline constexpr char kDisplayName[] = "UC3909参数设计";

// Sets the application name and version (no organisation: nothing is stored
// per vendor) and installs Qt's own Chinese catalogue, parented to `app`.
// Returns false when that catalogue is not installed; Qt's texts then stay
// English.
bool SetUpCoreApplication(QCoreApplication& app);

}  // namespace appinfo
