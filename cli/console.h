#pragma once

// The standard streams as the command line needs them. On Windows the
// program is a GUI-subsystem executable, which starts with no console and
// with its streams in text mode; elsewhere there is nothing to do.

namespace cli {

#ifdef _WIN32
// Puts standard input, output and error into binary mode, so that the
// program writes the same bytes as on Linux (no "\n" turned into "\r\n").
// With `attach`, a stream that has nowhere to go is sent to the console of
// the process that started the program (cmd.exe, PowerShell), in UTF-8.
void SetUpConsole(bool attach);
#else
inline void SetUpConsole(bool) {}
#endif

}  // namespace cli
