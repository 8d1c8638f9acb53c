#pragma once

// A small file read whole. Anything but a regular file (a folder, a FIFO, a
// device) is refused before a byte of it is read, and a file over the cap
// without reading more than one byte past it.

#include <QByteArray>
#include <QString>

#include "fileio/error.h"

class QIODevice;

namespace fileio {

struct ReadResult {
  QByteArray bytes;  // the whole file, when error is None
  Error error;       // kind Read, NotRegular or TooLarge otherwise
};

ReadResult ReadCapped(const QString& path, qint64 maxBytes);

// The same read from a device already open for reading (standard input):
// to its end, refused once it passes the cap.
ReadResult ReadCapped(QIODevice& device, qint64 maxBytes);

}  // namespace fileio
