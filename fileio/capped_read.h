#pragma once

// A small file read whole, in plain C++. Anything but a regular file (a
// folder, a FIFO, a device) is refused before a byte of it is read, and a
// file over the cap without reading more than one byte past it. Paths are
// the system's bytes (UTF-8 on Windows).

#include <cstddef>
#include <string>

#include "fileio/error.h"

namespace fileio {

struct BytesRead {
  std::string bytes;  // the whole file, when error is None
  Error error;        // kind Read, NotRegular or TooLarge otherwise
};

BytesRead ReadCappedFile(const std::string& path, std::size_t maxBytes);

// The same read from a descriptor already open for reading (standard
// input): to its end, refused once it passes the cap. The descriptor stays
// open.
BytesRead ReadCappedDescriptor(int fd, std::size_t maxBytes);

}  // namespace fileio
