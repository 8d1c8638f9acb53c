#include "fileio/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <string_view>

#include "fileio/safe_write.h"

namespace fileio {
#ifdef _WIN32
namespace {

// What the system said about the failed step; where it tells nothing, the
// target's folder is looked at, which explains the usual open failures.
Error WriteFailure(const QFileDevice& file, int code, const QString& path, bool existed) {
  Cause cause = CauseOf(code);
  const QFileInfo target(path);
  const QFileInfo folder(target.absolutePath());
  if (cause == Cause::Other) {
    if (!folder.isDir()) {
      cause = Cause::Missing;
    } else if (!folder.isWritable() || (target.isFile() && !target.isWritable())) {
      cause = Cause::NoPermission;
    }
  }
  Error error;
  error.kind = ErrorKind::Write;
  error.cause = cause;
  error.existed = existed;
  error.code = code;
  error.detail = file.errorString().toStdString();
  return error;
}

}  // namespace
#endif

Error WriteSafely(const QString& path, QByteArrayView bytes) {
#ifndef _WIN32
  return WriteFileSafely(QFile::encodeName(path).toStdString(),
                         std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
#else
  const QFileInfo before(path);
  // A folder or a device stands at the path: refused, as a read refuses it.
  if (before.exists() && !before.isFile()) {
    Error error;
    error.kind = ErrorKind::NotRegular;
    error.detail = "not a regular file";
    return error;
  }
  const bool existed = before.exists();
  // commit() alone is not enough: on Qt 6.4 it can report success after its
  // final flush failed (disk full), so every step is checked here, and any
  // failure cancels the write, which removes the temporary file.
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return WriteFailure(file, errno, path, existed);
  const auto fail = [&file, &path, existed] {
    Error error = WriteFailure(file, errno, path, existed);
    file.cancelWriting();
    file.commit();  // refuses after the cancel and removes the temporary file now
    return error;
  };
  errno = 0;
  if (file.write(bytes.data(), bytes.size()) != bytes.size()) return fail();
  if (!file.flush()) return fail();
  // The last step renames the temporary file over the target, which can
  // fail on its own.
  if (!file.commit()) return WriteFailure(file, errno, path, existed);
  return {};
#endif
}

}  // namespace fileio
