#include "paramfile/param_file.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <string>
#include <string_view>

namespace paramfile {
namespace {

std::string Why(const char* step, const QFileDevice& file) {
  return std::string(step) + ": " + file.errorString().toStdString();
}

}  // namespace

ImportResult ImportFile(const QString& path, const engine::DesignState& current) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {std::nullopt, Error{ErrorKind::Open, 0, Why("open", file)}};
  }
  // A regular file tells its size up front. A pipe or a device reports none,
  // so the read itself stops one byte past the cap as well.
  if (file.size() > kMaxFileBytes) {
    return {std::nullopt, Error{ErrorKind::TooLarge, 0, "larger than 64 KiB"}};
  }
  QByteArray bytes(kMaxFileBytes + 1, '\0');
  qint64 total = 0;
  while (total < bytes.size()) {
    const qint64 got = file.read(bytes.data() + total, bytes.size() - total);
    if (got < 0) return {std::nullopt, Error{ErrorKind::Open, 0, Why("read", file)}};
    if (got == 0) break;
    total += got;
  }
  file.close();
  if (total > kMaxFileBytes) {
    return {std::nullopt, Error{ErrorKind::TooLarge, 0, "larger than 64 KiB"}};
  }

  ParseResult parsed = Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(total)));
  if (!parsed.set) return {std::nullopt, std::move(parsed.error)};
  return ApplyImport(current, *parsed.set);
}

Error SaveFile(const QString& path, const engine::DesignState& state) {
  const ParameterSet set = FromState(state);
  if (const int line = FirstUnwritableLine(set); line != 0) {
    return Error{ErrorKind::OutOfRange, line, "value is not finite"};
  }
  const std::string text = Serialize(set);

  // QSaveFile writes a temporary file beside the target and renames it over
  // the target only on commit, so a failure anywhere leaves the old file as it
  // was. commit() alone is not enough: on Qt 6.4 it can report success after
  // its final flush failed (disk full), so every step is checked here, and any
  // failure cancels the write, which removes the temporary file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return Error{ErrorKind::Write, 0, Why("create", file)};
  }
  const auto fail = [&file](const char* step) {
    Error error{ErrorKind::Write, 0, Why(step, file)};
    file.cancelWriting();
    file.commit();  // refuses after the cancel and removes the temporary file now
    return error;
  };
  const qint64 size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) != size) return fail("write");
  if (!file.flush()) return fail("flush");
  if (!file.commit()) return Error{ErrorKind::Write, 0, Why("commit", file)};
  return Error{};
}

}  // namespace paramfile
