#include "fileio/read_file.h"

#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <string>

#include "fileio/capped_read.h"

namespace fileio {

ReadResult ReadCapped(const QString& path, qint64 maxBytes) {
  // The core takes the system's bytes: UTF-8 on Windows, the locale's
  // encoding (UTF-8 too, in practice) elsewhere.
#ifdef _WIN32
  const QByteArray native = path.toUtf8();
#else
  const QByteArray native = QFile::encodeName(path);
#endif
  BytesRead read = ReadCappedFile(native.toStdString(), static_cast<std::size_t>(maxBytes));
  if (read.error) return {{}, std::move(read.error)};
  return {QByteArray::fromStdString(read.bytes), {}};
}

ReadResult ReadCapped(QIODevice& device, qint64 maxBytes) {
  // Reads to the end, but never more than one byte past the cap.
  QByteArray bytes(maxBytes + 1, '\0');
  qint64 total = 0;
  while (total < bytes.size()) {
    errno = 0;
    const qint64 got = device.read(bytes.data() + total, bytes.size() - total);
    if (got < 0) {
      Error error;
      error.kind = ErrorKind::Read;
      error.code = errno;
      error.cause = CauseOf(errno);
      error.detail = device.errorString().toStdString();
      return {{}, std::move(error)};
    }
    if (got == 0) break;
    total += got;
  }
  if (total > maxBytes) {
    Error error;
    error.kind = ErrorKind::TooLarge;
    error.detail = "larger than " + std::to_string(maxBytes) + " bytes";
    return {{}, std::move(error)};
  }
  bytes.truncate(total);
  return {std::move(bytes), {}};
}

}  // namespace fileio
