#pragma once

// A whole file written safely: the bytes go to a temporary file beside the
// target, which replaces the target only once all of it is on disk. On any
// failure the temporary file is removed and an existing file stays as it was.

#include <QByteArrayView>
#include <QString>

#include "fileio/error.h"

namespace fileio {

// Returns kind None on success, NotRegular for a target that is no regular
// file (a folder, a FIFO, a device), kind Write with the cause otherwise.
Error WriteSafely(const QString& path, QByteArrayView bytes);

}  // namespace fileio
