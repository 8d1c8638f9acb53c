#pragma once

// The parameter set and its text form, free of Qt so that the reader can be
// fuzzed on its own. Include "paramfile/param_file.h" for the file commands.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "engine/inputs.h"

namespace paramfile {

// The twelve inputs, in the file's line order.
using ParameterSet = engine::Inputs;

inline constexpr int kLineCount = 12;

// A parameter file is a few hundred bytes; anything larger is refused
// without being read in full.
inline constexpr std::size_t kMaxTextBytes = 64 * 1024;

// What is wrong with a parameter set or its text. Reading or writing the
// file itself fails with a fileio::Error instead.
enum class ErrorKind {
  None,
  TooManyLines,      // a thirteenth line, even an empty one
  BadLine,           // strict reading refused the line, or it is missing
  OutOfRange,        // the line's value does not fit its field, or has no text
  SetpointOverflow,  // a recomputed set-point does not fit in single precision
  NotText,           // UTF-16 or UTF-32, not the ASCII (UTF-8) text of the file
};

struct Error {
  ErrorKind kind = ErrorKind::None;
  int line = 0;        // 1..12 where a line is to blame (13: a line too many), else 0
  int lineCount = -1;  // the lines the text has where their number is to blame, else -1
  std::string detail;  // what went wrong, in English
};

ParameterSet FromState(const engine::DesignState& state);

// Twelve lines, each ended by CR LF. Every value is written in plain decimal
// (strict reading knows no exponent) with the fewest digits that strict
// reading turns back into the very same value, bit for bit, and of those the
// nearest to it (so a large single is written as its exact whole value);
// lines 7 and 8 are whole numbers. A value that is not finite has no such text: check with
// FirstUnwritableLine before writing a file.
std::string Serialize(const ParameterSet& set);

// The text Serialize writes for a single: plain decimal, the fewest digits
// that strict reading turns back into the very same single. Empty when the
// value is not finite.
std::string SingleText(float value);

// The first line (1..12) whose value is not finite, or 0 when all can be
// written.
int FirstUnwritableLine(const ParameterSet& set);

// Lines end with CR LF or with LF alone. A carriage return that is not
// followed by a line feed is no line end: it stays in the line, and strict
// reading then refuses that line. A UTF-8 byte-order mark at the very start
// is skipped. Bytes that are UTF-16 or UTF-32 text are refused as such.
struct ParseResult {
  std::optional<ParameterSet> set;
  Error error;
};
ParseResult Parse(std::string_view bytes);

// Imports `set` into the record, all or nothing (engine::LoadInputs): on
// success the updates show every input in refresh order; when a set-point
// does not fit, the record is unchanged and the error says which.
struct ImportResult {
  Error error;
  engine::DisplayUpdates updates;

  bool ok() const { return error.kind == ErrorKind::None; }
};
ImportResult ApplyImport(engine::DesignState& record, const ParameterSet& set);

}  // namespace paramfile
