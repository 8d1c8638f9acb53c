#pragma once

// The parameter set and its text form, free of Qt so that the reader can be
// fuzzed on its own. Include "paramfile/param_file.h" for the file commands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/design_state.h"

namespace paramfile {

// The twelve inputs, in the file's line order.
struct ParameterSet {
  float perVch = 0.0f;       // line 1, %
  float perVoc = 0.0f;       // line 2, %
  float perVf = 0.0f;        // line 3, %
  float perItc = 0.0f;       // line 4, %
  float perIoct = 0.0f;      // line 5, %
  float perIbulk = 0.0f;     // line 6, %
  std::int16_t pVRALV = 0;   // line 7, V
  std::int16_t pVRALAH = 0;  // line 8, Ah
  float pROVC1 = 0.0f;       // line 9, kOhm
  float pRSET = 0.0f;        // line 10, kOhm
  float pRS = 0.0f;          // line 11, Ohm
  float pRP = 0.0f;          // line 12, kOhm

  friend bool operator==(const ParameterSet&, const ParameterSet&) = default;
};

inline constexpr int kLineCount = 12;

enum class ErrorKind {
  None,
  Open,              // the file cannot be opened or read
  TooLarge,          // over the size cap
  TooManyLines,      // a thirteenth line, even an empty one
  BadLine,           // strict reading refused the line, or it is missing
  OutOfRange,        // the line's value does not fit its field
  SetpointOverflow,  // a recomputed set-point does not fit in single precision
  Write,             // creating, writing, flushing or committing failed
};

struct Error {
  ErrorKind kind = ErrorKind::None;
  int line = 0;        // 1..12 where a line is to blame (13: a line too many), else 0
  std::string detail;  // for the caller's log or a test; never shown in a box
};

ParameterSet FromState(const engine::DesignState& state);

// Twelve lines, each ended by CR LF. Every value is written in plain decimal
// (strict reading knows no exponent) with the fewest digits that strict
// reading turns back into the very same value, bit for bit, and of those the
// nearest to it (so a large single is written as its exact whole value);
// lines 7 and 8 are whole numbers. A value that is not finite has no such text: check with
// FirstUnwritableLine before writing a file.
std::string Serialize(const ParameterSet& set);

// The first line (1..12) whose value is not finite, or 0 when all can be
// written.
int FirstUnwritableLine(const ParameterSet& set);

// Lines end with CR LF or with LF alone. A carriage return that is not
// followed by a line feed is no line end: it stays in the line, and strict
// reading then refuses that line. A UTF-8 byte-order mark at the very start
// is skipped.
struct ParseResult {
  std::optional<ParameterSet> set;
  Error error;
};
ParseResult Parse(std::string_view bytes);

// The record after an import of `set` into `current`: the twelve fields
// stored and the six requested set-points recomputed by the import's own
// formulas. Empty (with the error) when a set-point does not fit.
struct ImportResult {
  std::optional<engine::DesignState> state;
  Error error;
};
ImportResult ApplyImport(const engine::DesignState& current, const ParameterSet& set);

}  // namespace paramfile
