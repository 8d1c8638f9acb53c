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

namespace paramfile {

// The twelve inputs, in the file's line order.
struct ParameterSet {
  float perVch = 0.0f;        // line 1, %
  float perVoc = 0.0f;        // line 2, %
  float perVf = 0.0f;         // line 3, %
  float perItc = 0.0f;        // line 4, %
  float perIoct = 0.0f;       // line 5, %
  float perIbulk = 0.0f;      // line 6, %
  std::int16_t pVRALV = 0;    // line 7, V
  std::int16_t pVRALAH = 0;   // line 8, Ah
  float pROVC1 = 0.0f;        // line 9, kOhm
  float pRSET = 0.0f;         // line 10, kOhm
  float pRS = 0.0f;           // line 11, Ohm
  float pRP = 0.0f;           // line 12, kOhm

  friend bool operator==(const ParameterSet&, const ParameterSet&) = default;
};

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
  int line = 0;         // 1..12 where a line is to blame, else 0
  std::string detail;   // for the caller's log or a test; never shown in a box
};

ParameterSet FromState(const engine::DesignState& state);
std::string Serialize(const ParameterSet& set);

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

// Reads and converts the whole file; `current` is never modified.
ImportResult ImportFile(const QString& path, const engine::DesignState& current);

// Writes the twelve inputs of `state`; an existing file is replaced only by a
// complete new one. Returns ErrorKind::None on success.
Error SaveFile(const QString& path, const engine::DesignState& state);

}  // namespace paramfile
