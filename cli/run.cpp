#include "cli/run.h"

#include <string>

#include "cli/arguments.h"
#include "cli/report_command.h"
#include "uc3909/version.h"

#ifdef _WIN32
#include <windows.h>
// CommandLineToArgvW
#include <shellapi.h>
#endif

namespace cli {

std::vector<std::string> ArgumentsOf(int argc, char* argv[]) {
#ifdef _WIN32
  // argv holds the ANSI code page's guess at each argument; the wide command
  // line holds what was typed.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
      if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
      text.resize(text.size() - 1);  // the terminating NUL
      out.push_back(std::move(text));
    }
    LocalFree(wide);
    return out;
  }
#endif
  return std::vector<std::string>(argv, argv + argc);
}

int Run(const std::vector<std::string>& arguments, const Program& program) {
  const Request request = ParseArguments(arguments, program);
  switch (request.kind) {
    case Request::Kind::Help:
      return WriteOut(program, HelpText(program)) ? kExitOk : kExitUsage;
    case Request::Kind::Version:
      return WriteOut(program, std::string(program.name) + " " + uc3909::kVersion + "\n")
                 ? kExitOk
                 : kExitUsage;
    case Request::Kind::Report:
      return RunReport(request.report, program);
    case Request::Kind::UsageError:
      break;
  }
  Say(program, request.message);
  return kExitUsage;
}

}  // namespace cli
