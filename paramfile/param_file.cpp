#include "paramfile/param_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace paramfile {
namespace {

Error Failure(ErrorKind kind, Cause cause, std::string detail) {
  Error error;
  error.kind = kind;
  error.cause = cause;
  error.detail = std::move(detail);
  return error;
}

Cause CauseOf(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
      return Cause::NoPermission;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return Cause::DiskFull;
    case ENOENT:
    case ENOTDIR:
      return Cause::FolderMissing;
    case EFBIG:
      return Cause::FileTooLarge;
    default:
      return Cause::Other;
  }
}

// What the system said about the failed step. The error number is read at
// once, before anything else can change it; where it tells nothing, the
// target's folder is looked at, which explains the usual open failures.
Error Why(ErrorKind kind, const QFileDevice& file, int code, const QString& path) {
  Cause cause = CauseOf(code);
  if (cause == Cause::Other) {
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
      cause = Cause::FolderMissing;
    } else if (kind == ErrorKind::Write &&
               (!folder.isWritable() || (target.isFile() && !target.isWritable()))) {
      cause = Cause::NoPermission;
    }
  }
  return Failure(kind, cause, file.errorString().toStdString());
}

ImportResult Refused(Error error) {
  return {std::move(error), {}};
}

// Opens `path` for reading only if it is a regular file. A FIFO would block
// an ordinary open until a writer comes, and a device may never end, so the
// file is opened without blocking and its type checked on the open handle,
// where it can no longer be swapped for another.
std::optional<Error> OpenRegular(const QString& path, QFile& file) {
#ifdef Q_OS_UNIX
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    return Failure(ErrorKind::Open, CauseOf(code), std::strerror(code));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Failure(ErrorKind::NotRegular, Cause::Other, "not a regular file");
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Why(ErrorKind::Open, file, 0, path);
  }
  return std::nullopt;
#else
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) {
    return Failure(ErrorKind::NotRegular, Cause::Other, "not a regular file");
  }
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return Why(ErrorKind::Open, file, 0, path);
  return std::nullopt;
#endif
}

}  // namespace

ImportResult ImportFile(const QString& path, engine::DesignState& record) {
  QFile file;
  if (std::optional<Error> refused = OpenRegular(path, file)) return Refused(std::move(*refused));
  // A regular file tells its size up front; the read itself stops one byte
  // past the cap too, in case the file grows meanwhile.
  if (file.size() > kMaxFileBytes) {
    return Refused(Failure(ErrorKind::TooLarge, Cause::Other, "larger than 64 KiB"));
  }
  QByteArray bytes(kMaxFileBytes + 1, '\0');
  qint64 total = 0;
  while (total < bytes.size()) {
    const qint64 got = file.read(bytes.data() + total, bytes.size() - total);
    if (got < 0) return Refused(Why(ErrorKind::Open, file, errno, path));
    if (got == 0) break;
    total += got;
  }
  file.close();
  if (total > kMaxFileBytes) {
    return Refused(Failure(ErrorKind::TooLarge, Cause::Other, "larger than 64 KiB"));
  }

  ParseResult parsed = Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(total)));
  if (!parsed.set) return Refused(std::move(parsed.error));
  return ApplyImport(record, *parsed.set);
}

Error SaveFile(const QString& path, const engine::DesignState& state) {
  const ParameterSet set = FromState(state);
  if (const int line = FirstUnwritableLine(set); line != 0) {
    Error error = Failure(ErrorKind::OutOfRange, Cause::Other, "value is not finite");
    error.line = line;
    return error;
  }
  return SaveBytes(path, Serialize(set));
}

Error SaveBytes(const QString& path, std::string_view text) {
  // QSaveFile writes a temporary file beside the target and renames it over
  // the target only on commit, so a failure anywhere leaves the old file as it
  // was. commit() alone is not enough: on Qt 6.4 it can report success after
  // its final flush failed (disk full), so every step is checked here, and any
  // failure cancels the write, which removes the temporary file.
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return Why(ErrorKind::Write, file, errno, path);
  const auto fail = [&file, &path] {
    Error error = Why(ErrorKind::Write, file, errno, path);
    file.cancelWriting();
    file.commit();  // refuses after the cancel and removes the temporary file now
    return error;
  };
  const qint64 size = static_cast<qint64>(text.size());
  errno = 0;
  if (file.write(text.data(), size) != size) return fail();
  if (!file.flush()) return fail();
  if (!file.commit()) return Why(ErrorKind::Write, file, errno, path);
  return Error{};
}

}  // namespace paramfile
