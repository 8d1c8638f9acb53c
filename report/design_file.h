#pragma once

// The design file (*.uc3909.json): the twelve inputs, the seven picks and the
// settings the window's design holds besides the record, as one UTF-8 JSON
// object. Reading is all or nothing: any fault refuses the whole file and
// names the key to blame, in Chinese. Numbers are read as the twelve-line
// parameter file reads its lines (strict reading, then the record's single
// or whole number); keys this version does not know are skipped. Plain C++.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "advisor/advisor.h"
#include "engine/inputs.h"

namespace report {

// What belongs to the window's design besides the record.
struct DesignSettings {
  advisor::Series series = advisor::Series::Table;
  bool freeRp = false;  // RS3//RS4 free ("rp": "free") or held near its input
  advisor::Chemistry chemistry = advisor::Judgement{}.chemistry;
  double tolerance = advisor::Tolerances{}.resistor;  // the report's resistor tolerance, +/- fraction

  friend bool operator==(const DesignSettings&, const DesignSettings&) = default;
};

// The picks' order in `chosen`: RS1 RS2 RS3 RS4 RG1 RG2 ROVC2, all in kOhm.
inline constexpr std::array<std::string_view, 7> kChosenNames{"RS1", "RS2", "RS3",  "RS4",
                                                              "RG1", "RG2", "ROVC2"};

struct DesignFile {
  engine::Inputs inputs;  // the twelve, in the parameter file's line order
  // Absent: the program chooses them.
  std::optional<std::array<double, 7>> chosen;
  DesignSettings settings;   // the defaults for an absent "settings" or key
  bool hasSettings = false;  // "settings" present at all

  friend bool operator==(const DesignFile&, const DesignFile&) = default;
};

// A design file is a few hundred bytes; a larger one is refused unread.
inline constexpr std::size_t kMaxDesignFileBytes = 64 * 1024;

struct DesignFileRead {
  std::optional<DesignFile> file;
  std::string refusal;  // Chinese, naming the key ("inputs.perVch") when one is to blame
};
DesignFileRead ParseDesignFile(std::string_view bytes);

// The file as interfaces lay it out, ending in a line feed. "settings" is
// always written (a reader takes it as it takes an absent one's defaults).
// Inputs are written as the parameter file writes its lines; a pick that is
// a single (as the record stores it) as the shortest text that reads back as
// that single, any other as the shortest that reads back as the same double.
// A value that is not finite has no text: check with UnwritableKey first.
std::string WriteDesignFile(const DesignFile& file);

// The first key ("inputs.pRS", "chosen.RG1", "settings.tolerance") whose
// value is not finite, or empty when all can be written.
std::string UnwritableKey(const DesignFile& file);

// Whether the bytes are a design file rather than a twelve-line parameter
// file: the first character that is not blank (after a UTF-8 byte-order
// mark) is '{'.
bool LooksLikeDesignFile(std::string_view bytes);

}  // namespace report
