#pragma once

// A whole file written safely, in plain C++: the bytes go to a temporary
// file beside the target, are flushed to the disk, and only then replace the
// target by a rename. On any failure the temporary file is removed and an
// existing file stays as it was. A target that exists and is not a regular
// file (a folder, a FIFO, a device) is refused before anything is made, as a
// read refuses it. Paths are the system's bytes (UTF-8 on Windows).

#include <string>
#include <string_view>

#include "fileio/error.h"

namespace fileio {

// The longest name, in bytes, that a folder takes for one of its files on
// the file systems the program meets (ext4, tmpfs, btrfs, NTFS in UTF-16
// units).
inline constexpr std::size_t kMaxNameBytes = 255;

// Returns kind None on success; NotRegular for a target that is no regular
// file; Write with the cause otherwise.
Error WriteFileSafely(const std::string& path, std::string_view bytes);

}  // namespace fileio
