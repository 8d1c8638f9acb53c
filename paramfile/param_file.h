#pragma once

// The parameter set file: twelve lines, one number each, CR LF line ends,
// ASCII only. Reading is all or nothing; writing replaces a file only with a
// complete new one.

#include <QString>

#include <string>

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "fileio/error.h"
#include "fileio/read_file.h"
#include "paramfile/param_set.h"  // ParameterSet, Error, Serialize, Parse, ApplyImport

namespace paramfile {

// The cap of a parameter file's read, as the file commands take it.
inline constexpr qint64 kMaxFileBytes = static_cast<qint64>(kMaxTextBytes);

// A file command ends on the file (it cannot be read or written) or on what
// it holds; at most one of the two errors is set.
struct ImportFileResult {
  fileio::Error file;
  Error error;
  engine::DisplayUpdates updates;  // on success, every input in refresh order

  bool ok() const { return !file && error.kind == ErrorKind::None; }
  const std::string& detail() const { return file ? file.detail : error.detail; }
};

struct SaveFileResult {
  fileio::Error file;
  Error error;  // OutOfRange with its line: a value has no text, and nothing was written

  bool ok() const { return !file && error.kind == ErrorKind::None; }
  const std::string& detail() const { return file ? file.detail : error.detail; }
};

// Reads and converts the whole file and imports it into `record`, all or
// nothing: on any error the record is unchanged. Anything but a regular file
// (a folder, a FIFO, a device) is refused before it is read.
ImportFileResult ImportFile(const QString& path, engine::DesignState& record);

// Imports what a capped read gave (of standard input, say), as ImportFile does.
ImportFileResult ImportRead(fileio::ReadResult read, engine::DesignState& record);

// Writes the twelve inputs of `state`; an existing file is replaced only by a
// complete new one.
SaveFileResult SaveFile(const QString& path, const engine::DesignState& state);

}  // namespace paramfile
