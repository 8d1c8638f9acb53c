#pragma once

// What went wrong with a file, as far as the system says.

#include <string>

namespace fileio {

enum class ErrorKind {
  None,
  Read,        // the file cannot be opened or read
  NotRegular,  // a folder, a pipe, a device: refused before a byte is read
  TooLarge,    // over the read's cap
  Write,       // creating, writing, flushing or replacing the file failed
};

// Why the system refused, where it says so.
enum class Cause {
  Other,         // only the system's own words tell
  NoPermission,  // the user may not read or write there
  DiskFull,      // no room left on the disk, or over the user's quota
  Missing,       // the file, or a folder on its path, does not exist
  NoFilesHere,   // the folder is there but takes no files (/proc, /sys)
  FileTooLarge,  // over the size a file may have there
  Busy,          // the file is in use and cannot be replaced (a mount point)
  NameTooLong,   // a name on the path is longer than the file system takes
};

struct Error {
  ErrorKind kind = ErrorKind::None;
  Cause cause = Cause::Other;
  // For a failed save: a file stood at the path before, and it is as it was.
  bool existed = false;
  std::string detail;  // the system's own words, or what went wrong, in English
  int code = 0;        // the system's error number, where one was given

  explicit operator bool() const { return kind != ErrorKind::None; }
};

// The cause an error number stands for; Other where it tells nothing of its own.
Cause CauseOf(int code);

}  // namespace fileio
