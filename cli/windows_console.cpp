#include "cli/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {

UINT savedOutputCodePage = 0;

// The console's code page is the console's, shared with the shell that
// waits on it: give it back as it was, after the last byte is out.
void RestoreOutputCodePage() {
  std::fflush(stdout);
  std::fflush(stderr);
  SetConsoleOutputCP(savedOutputCodePage);
}

// A GUI program started from a console without redirection gets no
// standard handles; a stream the shell redirected to a file or a pipe has
// one and keeps it.
bool GoesSomewhere(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd < 0) return false;
  const std::intptr_t handle = _get_osfhandle(fd);
  return handle != -1 && handle != -2;
}

// A console decodes each write on its own, and the C runtime writes an
// unbuffered stream a byte at a time: a character of several UTF-8 bytes
// would come out as as many unknown ones. Whole texts go out in one write.
void WholeWrites(std::FILE* stream) {
  DWORD mode = 0;
  const int fd = _fileno(stream);
  if (fd >= 0 && GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode)) {
    std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
  }
}

void Binary(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd >= 0) _setmode(fd, _O_BINARY);
}

}  // namespace

void SetUpConsole(bool attach) {
  // Already attached (Wine hands a console on to a GUI child) counts too.
  if (attach && (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED)) {
    if (!GoesSomewhere(stdout)) std::freopen("CONOUT$", "w", stdout);
    if (!GoesSomewhere(stderr)) std::freopen("CONOUT$", "w", stderr);
    // The program writes UTF-8; the console shows it as such only in its
    // UTF-8 code page.
    savedOutputCodePage = GetConsoleOutputCP();
    if (savedOutputCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
      std::atexit(RestoreOutputCodePage);
    }
    WholeWrites(stdout);
    WholeWrites(stderr);
  }
  Binary(stdin);
  Binary(stdout);
  Binary(stderr);
}

}  // namespace cli
