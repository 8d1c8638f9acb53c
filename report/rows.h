#pragma once

// The report's data as rows, emitted once: each value with where it lives
// (its path), its unit and its Chinese label. The CSV writer flattens the
// rows, one line each; the JSON writer nests them by their paths. Neither
// walks the data itself, so what one shows under a name the other shows
// under the same name.

#include <string>
#include <string_view>
#include <vector>

#include "report/report.h"

namespace report {

// One step of a path: a member's key, or an element of a list named by its
// key member (a part's ref, a temperature, a finding's id).
struct Segment {
  std::string key;
  bool element = false;
  // The CSV names the element after the member ("Vch.25"), not before it
  // ("RS1.computed").
  bool elementLast = false;
};

enum class Kind {
  Number,     // digits, the shortest that read back as the value
  Word,       // a text
  None,       // no value: null; the label says why
  Finding,    // a check: its id is the last key, `level` and `label` its text
  EmptyList,  // a list with no elements
};

struct DataRow {
  std::vector<Segment> path;  // the first key is the section
  Kind kind = Kind::None;
  std::string value;  // the digits or the word; empty for the other kinds
  std::string_view unit;
  std::string_view level;  // a finding's level name
  std::string label;       // Chinese; a finding's text
  // A member that names its element (ref, celsius), or a part's unit, which
  // the CSV carries in its name and unit columns instead of a row.
  bool onlyNested = false;
  // Its section's object is small enough to stand on one line.
  bool oneLine = false;
};

std::vector<DataRow> Rows(const Data& data);

}  // namespace report
