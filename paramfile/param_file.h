#pragma once

// The parameter set file: twelve lines, one number each, CR LF line ends,
// ASCII only. Reading is all or nothing; writing replaces a file only with a
// complete new one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "engine/design_state.h"
#include "paramfile/param_set.h"  // ParameterSet, Error, Serialize, Parse, ApplyImport

namespace paramfile {

// A parameter file is a few hundred bytes; anything larger is refused
// without being read in full.
inline constexpr qint64 kMaxFileBytes = 64 * 1024;

// Reads and converts the whole file and imports it into `record`, all or
// nothing: on any error the record is unchanged. Anything but a regular file
// (a folder, a FIFO, a device) is refused before it is read.
ImportResult ImportFile(const QString& path, engine::DesignState& record);

// Writes the twelve inputs of `state`; an existing file is replaced only by a
// complete new one. Returns ErrorKind::None on success.
Error SaveFile(const QString& path, const engine::DesignState& state);

// Writes `bytes` as the whole of the file at `path` by the same rules: an
// existing file is replaced only by a complete new one. Returns
// ErrorKind::None on success, ErrorKind::Write with the cause otherwise.
Error SaveBytes(const QString& path, std::string_view bytes);

}  // namespace paramfile
