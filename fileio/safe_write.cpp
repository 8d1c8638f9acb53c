#include "fileio/safe_write.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>

#include <system_error>

#include "fileio/native_path.h"
#else
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#endif

namespace fileio {
namespace {

constexpr char kSeparators[] =
#ifdef _WIN32
    "/\\";
#else
    "/";
#endif

Error Failure(ErrorKind kind, Cause cause, std::string detail, int code, bool existed) {
  Error error;
  error.kind = kind;
  error.cause = cause;
  error.detail = std::move(detail);
  error.code = code;
  error.existed = existed;
  return error;
}

// The temporary file's name: the target's, cut short (never inside a UTF-8
// character) so that with its suffix it stays within the folder's limit.
std::string TemporaryName(const std::string& name, std::size_t suffix) {
  std::size_t keep = std::min(name.size(), kMaxNameBytes - suffix);
  while (keep > 0 && keep < name.size() &&
         (static_cast<unsigned char>(name[keep]) & 0xC0u) == 0x80u) {
    --keep;
  }
  return name.substr(0, keep);
}

#ifdef _WIN32

Cause WindowsCause(DWORD code) {
  switch (code) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return Cause::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return Cause::NoPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Cause::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Cause::Busy;
    case ERROR_FILENAME_EXCED_RANGE:
      return Cause::NameTooLong;
    default:
      return Cause::Other;
  }
}

Error WindowsFailure(bool existed) {
  const DWORD code = GetLastError();
  return Failure(ErrorKind::Write, WindowsCause(code),
                 std::system_category().message(static_cast<int>(code)), 0, existed);
}

#else

// Whether `folder` lies on one of the kernel's own filesystems, which show
// the system's state as files and take no files of a user's: a save there
// fails with ENOENT, EACCES or EPERM by the filesystem's whim, even for root.
bool KernelFolder(const std::string& folder) {
#ifdef __linux__
  constexpr std::array<unsigned long, 12> kKernelFilesystems{
      PROC_SUPER_MAGIC,   SYSFS_MAGIC,    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
      DEBUGFS_MAGIC,      TRACEFS_MAGIC,  SECURITYFS_MAGIC,   SELINUX_MAGIC,
      DEVPTS_SUPER_MAGIC, PSTOREFS_MAGIC, EFIVARFS_MAGIC,     BPF_FS_MAGIC};
  struct statfs info {};
  if (::statfs(folder.c_str(), &info) != 0) return false;
  const auto type = static_cast<unsigned long>(info.f_type);
  return std::find(kKernelFilesystems.begin(), kKernelFilesystems.end(), type) !=
         kKernelFilesystems.end();
#else
  (void)folder;
  return false;
#endif
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the system said about the failed step. Where the error number
// tells nothing, the target's folder is looked at, which explains the usual
// failures to make a file.
Error WriteFailure(int code, const std::string& folder, bool existed) {
  Cause cause = CauseOf(code);
  const bool folderThere = IsFolder(folder);
  if (folderThere && (cause == Cause::Missing || KernelFolder(folder))) {
    cause = Cause::NoFilesHere;  // the folder is there, yet no file can be made in it
  } else if (cause == Cause::Other) {
    if (!folderThere) {
      cause = Cause::Missing;
    } else if (::access(folder.c_str(), W_OK) != 0) {
      cause = Cause::NoPermission;
    }
  }
  return Failure(ErrorKind::Write, cause, std::strerror(code), code, existed);
}

// The permissions a new file gets: everyone's read and write, less the
// process's mask (read without changing it where the system tells it).
mode_t NewFileMode() {
#ifdef __linux__
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(0666 & ~mask);
  }
#endif
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (wrote == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

#endif

}  // namespace

Error WriteFileSafely(const std::string& path, std::string_view bytes) {
  const std::size_t slash = path.find_last_of(kSeparators);
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

#ifdef _WIN32
  const std::wstring target = NativePath(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return Failure(ErrorKind::NotRegular, Cause::Other, "not a regular file", 0, false);
  }
  if (name.empty()) return Failure(ErrorKind::NotRegular, Cause::Other, "no file name", 0, false);
  const bool existed = exists;
  // A device name (NUL, CON) opens as a handle of another type.
  if (exists) {
    const HANDLE probe = CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      const DWORD type = GetFileType(probe);
      CloseHandle(probe);
      if (type != FILE_TYPE_DISK) {
        return Failure(ErrorKind::NotRegular, Cause::Other, "not a regular file", 0, false);
      }
    }
  }
  const std::string temporaryStem =
      (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + TemporaryName(name, 12);
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring temporary;
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%05lx%02u.tmp",
                  static_cast<unsigned long>(GetCurrentProcessId() & 0xFFFFF), attempt);
    temporary = NativePath(temporaryStem + suffix);
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) return WindowsFailure(existed);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
    if (!WriteFile(handle, rest.data(), chunk, &wrote, nullptr) || wrote == 0) {
      Error error = WindowsFailure(existed);
      CloseHandle(handle);
      DeleteFileW(temporary.c_str());
      return error;
    }
    rest.remove_prefix(wrote);
  }
  if (!FlushFileBuffers(handle)) {
    Error error = WindowsFailure(existed);
    CloseHandle(handle);
    DeleteFileW(temporary.c_str());
    return error;
  }
  CloseHandle(handle);
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Error error = WindowsFailure(existed);
    DeleteFileW(temporary.c_str());
    return error;
  }
  return {};
#else
  struct stat before {};
  bool existed = false;
  mode_t mode = 0;
  if (::stat(path.c_str(), &before) == 0) {
    // The rename would put a regular file where a FIFO, a device or a
    // folder stood: refused, as a read refuses them.
    if (!S_ISREG(before.st_mode)) {
      return Failure(ErrorKind::NotRegular, Cause::Other, "not a regular file", 0, false);
    }
    existed = true;
    mode = before.st_mode & 07777;
    // A file made read-only is meant to stay as it is, though the folder
    // would let the rename replace it.
    if (::access(path.c_str(), W_OK) != 0) {
      return Failure(ErrorKind::Write, Cause::NoPermission, std::strerror(errno), errno, true);
    }
  } else if (errno != ENOENT) {
    return WriteFailure(errno, folder, false);
  }
  if (name.empty()) return Failure(ErrorKind::NotRegular, Cause::Other, "no file name", 0, false);
  if (name.size() > kMaxNameBytes) {
    return Failure(ErrorKind::Write, Cause::NameTooLong, std::strerror(ENAMETOOLONG), ENAMETOOLONG,
                   existed);
  }

  constexpr std::string_view kSuffix = ".XXXXXX";
  std::string temporary = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) +
                          TemporaryName(name, kSuffix.size()) + std::string(kSuffix);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return WriteFailure(errno, folder, existed);
  const auto fail = [&](int code) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return WriteFailure(code, folder, existed);
  };
  if (::fchmod(fd, existed ? mode : NewFileMode()) != 0) return fail(errno);
  if (!WriteAll(fd, bytes)) return fail(errno);
  // A full disk or a failing device may tell only at the flush or the close.
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return WriteFailure(code, folder, existed);
  }
  // The last step renames the temporary file over the target, which can
  // fail on its own (the target a mount point: EBUSY).
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return WriteFailure(code, folder, existed);
  }
  // The rename itself is on the disk once the folder is.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
#endif
}

}  // namespace fileio
