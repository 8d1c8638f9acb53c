// uc3909-design.com, the console twin of uc3909-design.exe on Windows.
//
// cmd.exe looks for a typed "uc3909-design" as .com before .exe, so in a
// console this console-subsystem program is the one that runs: it owns the
// console it starts in, and the prompt comes back only after its output.
// With arguments it is the command line itself; with none it starts the
// window program beside it and is done.
#include <windows.h>

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/console.h"

namespace {

// The window program: this program's own path with .exe for .com.
int StartWindow() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return 1;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring::npos) return 1;
  path.replace(dot, std::wstring::npos, L".exe");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + path + L"\"";
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc <= 1) return StartWindow();
  // Binary streams (Linux's bytes) and the console in UTF-8.
  cli::SetUpConsole(true);
  const std::optional<int> status = cli::RunCommandLine(argc, argv);
  return status.value_or(0);
}
