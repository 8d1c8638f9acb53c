#include "fileio/save_file.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace fileio {
namespace {

// What the system said about the failed step. The error number is read at
// once, before anything else can change it; where it tells nothing, the
// target's folder is looked at, which explains the usual open failures.
Error WriteFailure(const QFileDevice& file, int code, const QString& path, bool existed) {
  Cause cause = CauseOf(code);
  const QFileInfo target(path);
  const QFileInfo folder(target.absolutePath());
  if (cause == Cause::Missing && folder.isDir()) {
    // The folder is there, yet no file can be made in it: a folder of the
    // system's own, such as /proc.
    cause = Cause::NoFilesHere;
  } else if (cause == Cause::Other) {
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
  error.detail = file.errorString().toStdString();
  return error;
}

}  // namespace

Error WriteSafely(const QString& path, QByteArrayView bytes) {
  const QFileInfo before(path);
  const bool existed = before.exists() && !before.isDir();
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
  // fail on its own (the target a mount point: EBUSY).
  if (!file.commit()) return WriteFailure(file, errno, path, existed);
  return {};
}

}  // namespace fileio
