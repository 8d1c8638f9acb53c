#include "fileio/read_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QDir>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fileio {
namespace {

Error Failure(ErrorKind kind, Cause cause, std::string detail) {
  Error error;
  error.kind = kind;
  error.cause = cause;
  error.detail = std::move(detail);
  return error;
}

Error NotRegular() {
  return Failure(ErrorKind::NotRegular, Cause::Other, "not a regular file");
}

Error TooLarge(qint64 maxBytes) {
  return Failure(ErrorKind::TooLarge, Cause::Other,
                 "larger than " + std::to_string(maxBytes) + " bytes");
}

// A failed read: the error number's cause, or, where it tells nothing, a
// missing folder on the path (if there is one).
Error ReadFailure(int code, const QString& path, std::string detail) {
  Cause cause = CauseOf(code);
  if (cause == Cause::Other && !path.isEmpty() &&
      !QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
    cause = Cause::Missing;
  }
  return Failure(ErrorKind::Read, cause, std::move(detail));
}

// Reads to the end, but never more than one byte past the cap.
ReadResult ReadAll(QIODevice& device, qint64 maxBytes, const QString& path) {
  QByteArray bytes(maxBytes + 1, '\0');
  qint64 total = 0;
  while (total < bytes.size()) {
    errno = 0;
    const qint64 got = device.read(bytes.data() + total, bytes.size() - total);
    if (got < 0) return {{}, ReadFailure(errno, path, device.errorString().toStdString())};
    if (got == 0) break;
    total += got;
  }
  if (total > maxBytes) return {{}, TooLarge(maxBytes)};
  bytes.truncate(total);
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
    default:
      return Cause::Other;
  }
}

// No FIFO blocks an open here, but a device name (CON, COM1) or a pipe opens
// as a handle whose read may wait for ever, and a folder does not open as a
// file at all. The attributes tell a folder; the opened handle's own type
// tells a disk file from the rest, before anything is read from it.
std::optional<Error> OpenRegular(const QString& path, QFile& file) {
  const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
  const DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return NotRegular();
  }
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
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return Failure(ErrorKind::Read, Cause::Other, "no descriptor for the file");
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    _close(fd);
    return Failure(ErrorKind::Read, Cause::Other, file.errorString().toStdString());
  }
  return std::nullopt;
}

#else

// A FIFO would block an ordinary open until a writer comes, and a device may
// never end, so the file is opened without blocking and its type checked on
// the open handle, where it can no longer be swapped for another.
std::optional<Error> OpenRegular(const QString& path, QFile& file) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    return ReadFailure(code, path, std::strerror(code));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return NotRegular();
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return ReadFailure(0, path, file.errorString().toStdString());
  }
  return std::nullopt;
}

#endif

}  // namespace

ReadResult ReadCapped(const QString& path, qint64 maxBytes) {
  QFile file;
  if (std::optional<Error> refused = OpenRegular(path, file)) return {{}, std::move(*refused)};
  // A regular file tells its size up front; the read itself stops one byte
  // past the cap too, in case the file grows meanwhile.
  if (file.size() > maxBytes) return {{}, TooLarge(maxBytes)};
  return ReadAll(file, maxBytes, path);
}

ReadResult ReadCapped(QIODevice& device, qint64 maxBytes) {
  return ReadAll(device, maxBytes, QString());
}

}  // namespace fileio
