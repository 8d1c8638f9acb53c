#include "paramfile/param_file.h"

#include <QByteArray>

#include <string_view>

#include "fileio/save_file.h"

namespace paramfile {

ImportFileResult ImportFile(const QString& path, engine::DesignState& record) {
  return ImportRead(fileio::ReadCapped(path, kMaxFileBytes), record);
}

ImportFileResult ImportRead(fileio::ReadResult read, engine::DesignState& record) {
  if (read.error) return {std::move(read.error), {}, {}};
  const std::string_view bytes(read.bytes.constData(), static_cast<std::size_t>(read.bytes.size()));
  ParseResult parsed = Parse(bytes);
  if (!parsed.set) return {{}, std::move(parsed.error), {}};
  ImportResult imported = ApplyImport(record, *parsed.set);
  return {{}, std::move(imported.error), std::move(imported.updates)};
}

SaveFileResult SaveFile(const QString& path, const engine::DesignState& state) {
  const ParameterSet set = FromState(state);
  if (const int line = FirstUnwritableLine(set); line != 0) {
    SaveFileResult refused;
    refused.error.kind = ErrorKind::OutOfRange;
    refused.error.line = line;
    refused.error.detail = "value is not finite";
    return refused;
  }
  return {fileio::WriteSafely(path, Serialize(set)), {}};
}

}  // namespace paramfile
