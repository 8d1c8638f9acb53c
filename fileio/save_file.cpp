#include "fileio/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#endif

namespace fileio {
namespace {

// Whether `folder` lies on one of the kernel's own filesystems, which show
// the system's state as files and take no files of a user's: a save there
// fails with ENOENT, EACCES or EPERM by the filesystem's whim, even for root.
bool KernelFolder(const QString& folder) {
#ifdef __linux__
  constexpr std::array<unsigned long, 12> kKernelFilesystems{
      PROC_SUPER_MAGIC,   SYSFS_MAGIC,    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
      DEBUGFS_MAGIC,      TRACEFS_MAGIC,  SECURITYFS_MAGIC,   SELINUX_MAGIC,
      DEVPTS_SUPER_MAGIC, PSTOREFS_MAGIC, EFIVARFS_MAGIC,     BPF_FS_MAGIC};
  struct statfs info {};
  if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) return false;
  const auto type = static_cast<unsigned long>(info.f_type);
  return std::find(kKernelFilesystems.begin(), kKernelFilesystems.end(), type) !=
         kKernelFilesystems.end();
#else
  (void)folder;
  return false;
#endif
}

// What the system said about the failed step. The error number is read at
// once, before anything else can change it; where it tells nothing, the
// target's folder is looked at, which explains the usual open failures.
Error WriteFailure(const QFileDevice& file, int code, const QString& path, bool existed) {
  Cause cause = CauseOf(code);
  const QFileInfo target(path);
  const QFileInfo folder(target.absolutePath());
  if (folder.isDir() && (cause == Cause::Missing || KernelFolder(folder.filePath()))) {
    // The folder is there, yet no file can be made in it.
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
