#include "fileio/capped_read.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "fileio/native_path.h"
#else
#include <unistd.h>
#endif

namespace fileio {
namespace {

Error Failure(ErrorKind kind, Cause cause, std::string detail, int code = 0) {
  Error error;
  error.kind = kind;
  error.cause = cause;
  error.detail = std::move(detail);
  error.code = code;
  return error;
}

Error NotRegular() {
  return Failure(ErrorKind::NotRegular, Cause::Other, "not a regular file");
}

Error TooLarge(std::size_t maxBytes) {
  return Failure(ErrorKind::TooLarge, Cause::Other,
                 "larger than " + std::to_string(maxBytes) + " bytes");
}

// The folder part of a path, "." when it has none.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(
#ifdef _WIN32
      "/\\"
#else
      "/"
#endif
  );
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(NativePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

// A failed read: the error number's cause, or, where it tells nothing, a
// missing folder on the path (if there is one).
Error ReadFailure(int code, const std::string& path) {
  Cause cause = CauseOf(code);
  if (cause == Cause::Other && !path.empty() && !IsFolder(FolderOf(path))) cause = Cause::Missing;
  return Failure(ErrorKind::Read, cause, std::strerror(code), code);
}

// Reads to the end, but never more than one byte past the cap.
BytesRead ReadAll(int fd, std::size_t maxBytes, const std::string& path) {
  std::string bytes(maxBytes + 1, '\0');
  std::size_t total = 0;
  while (total < bytes.size()) {
    const std::size_t want = bytes.size() - total;
#ifdef _WIN32
    const int got =
        ::_read(fd, bytes.data() + total, static_cast<unsigned>(want > 1u << 30 ? 1u << 30 : want));
#else
    const ssize_t got = ::read(fd, bytes.data() + total, want);
#endif
    if (got < 0) {
      if (errno == EINTR) continue;
      return {{}, ReadFailure(errno, path)};
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  if (total > maxBytes) return {{}, TooLarge(maxBytes)};
  bytes.resize(total);
  return {std::move(bytes), {}};
}

#ifdef _WIN32

Cause WindowsCause(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return Cause::Missing;
    case ERROR_ACCESS_DENIED:
      return Cause::NoPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Cause::Busy;
    case ERROR_FILENAME_EXCED_RANGE:
      return Cause::NameTooLong;
    default:
      return Cause::Other;
  }
}

// No FIFO blocks an open here, but a device name (CON, COM1) or a pipe opens
// as a handle whose read may wait for ever, and a folder does not open as a
// file at all. The attributes tell a folder; the opened handle's own type
// tells a disk file from the rest, before anything is read from it.
std::optional<Error> OpenRegular(const std::string& path, int& fd) {
  const std::wstring native = NativePath(path);
  if (IsFolder(path)) return NotRegular();
  const HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return Failure(ErrorKind::Read, WindowsCause(code),
                   std::system_category().message(static_cast<int>(code)));
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return NotRegular();
  }
  fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return Failure(ErrorKind::Read, Cause::Other, "no descriptor for the file");
  }
  return std::nullopt;
}

void Close(int fd) {
  ::_close(fd);
}

#else

// A FIFO would block an ordinary open until a writer comes, and a device may
// never end, so the file is opened without blocking and its type checked on
// the open handle, where it can no longer be swapped for another.
std::optional<Error> OpenRegular(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ReadFailure(errno, path);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return NotRegular();
  }
  return std::nullopt;
}

void Close(int fd) {
  ::close(fd);
}

#endif

}  // namespace

BytesRead ReadCappedFile(const std::string& path, std::size_t maxBytes) {
  int fd = -1;
  if (std::optional<Error> refused = OpenRegular(path, fd)) return {{}, std::move(*refused)};
  // A regular file tells its size up front; the read itself stops one byte
  // past the cap too, in case the file grows meanwhile.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > static_cast<decltype(info.st_size)>(maxBytes)) {
    Close(fd);
    return {{}, TooLarge(maxBytes)};
  }
  BytesRead read = ReadAll(fd, maxBytes, path);
  Close(fd);
  return read;
}

BytesRead ReadCappedDescriptor(int fd, std::size_t maxBytes) {
  return ReadAll(fd, maxBytes, std::string());
}

}  // namespace fileio
