// Fuzzes the parameter file reader and writer for properties, not just for
// crashes:
// - whatever Parse accepts holds only finite values, is written as exactly
//   twelve CR LF lines of plain decimal ASCII, and reads back bit for bit;
// - writing what was read back gives the very same text again;
// - the import either stores the twelve values unchanged with finite
//   set-points, or refuses for a set-point too large;
// - a refusal names a kind and a line that fit it;
// - the first bytes taken as a raw parameter set (any bit pattern) survive
//   the write and read as well, which reaches values no short text gives.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/design_state.h"
#include "paramfile/param_set.h"

namespace {

using paramfile::ErrorKind;
using paramfile::ParameterSet;

[[noreturn]] void Violated(const char* what, std::string_view context) {
  std::fprintf(stderr, "property violated: %s\n%.*s\n", what, static_cast<int>(context.size()),
               context.data());
  std::abort();
}

void Check(bool ok, const char* what, std::string_view context) {
  if (!ok) Violated(what, context);
}

bool SameBits(const ParameterSet& a, const ParameterSet& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckWrittenForm(const std::string& text) {
  int lines = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      Check(i + 1 < text.size() && text[i + 1] == '\n', "CR without LF", text);
      Check(i > start, "empty line written", text);
      ++lines;
      ++i;
      start = i + 1;
      continue;
    }
    const bool digit = c >= '0' && c <= '9';
    Check(digit || c == '.' || (c == '-' && i == start), "not plain decimal ASCII", text);
  }
  Check(start == text.size(), "text after the last line end", text);
  Check(lines == paramfile::kLineCount, "not twelve lines", text);
}

void CheckRoundTrip(const ParameterSet& set, std::string_view origin) {
  Check(paramfile::FirstUnwritableLine(set) == 0, "value without a text", origin);
  const std::string text = paramfile::Serialize(set);
  CheckWrittenForm(text);
  const paramfile::ParseResult back = paramfile::Parse(text);
  Check(back.set.has_value(), "written text refused", text);
  Check(SameBits(*back.set, set), "read back differently", text);
  Check(paramfile::Serialize(*back.set) == text, "second write differs", text);
}

void CheckImport(const ParameterSet& set, std::string_view origin) {
  const engine::DesignState before;
  engine::DesignState record = before;
  const paramfile::ImportResult r = paramfile::ApplyImport(record, set);
  if (!r.ok()) {
    Check(r.error.kind == ErrorKind::SetpointOverflow, "import refused for another reason", origin);
    Check(record == before, "refused import changed the record", origin);
    return;
  }
  Check(SameBits(paramfile::FromState(record), set), "import changed a value", origin);
  for (float v : {record.pVoc, record.pVf, record.pVch, record.pIoct, record.pItc, record.pIbulk}) {
    Check(std::isfinite(v), "set-point not finite", origin);
  }
  Check(record.pFRS1 == before.pFRS1 && record.perFVch == before.perFVch, "import touched a result",
        origin);
  Check(r.updates.size() == 18, "not every input shown", origin);
}

ParameterSet RawSet(const std::uint8_t* data, std::size_t size) {
  ParameterSet set;
  std::memcpy(&set, data, std::min(size, sizeof set));
  for (float* f : {&set.perVch, &set.perVoc, &set.perVf, &set.perItc, &set.perIoct, &set.perIbulk,
                   &set.pROVC1, &set.pRSET, &set.pRS, &set.pRP}) {
    if (!std::isfinite(*f)) *f = 0.0f;  // a record never holds these
  }
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const paramfile::ParseResult parsed = paramfile::Parse(bytes);
  if (parsed.set) {
    Check(parsed.error.kind == ErrorKind::None, "accepted with an error", bytes);
    CheckRoundTrip(*parsed.set, bytes);
    CheckImport(*parsed.set, bytes);
  } else {
    const paramfile::Error& e = parsed.error;
    const bool fits = (e.kind == ErrorKind::NotText && e.line == 0) ||
                      (e.kind == ErrorKind::TooManyLines && e.line == 13) ||
                      ((e.kind == ErrorKind::BadLine || e.kind == ErrorKind::OutOfRange) &&
                       e.line >= 1 && e.line <= 12);
    Check(fits, "refusal names no fitting kind and line", bytes);
  }

  if (size >= sizeof(ParameterSet)) {
    const ParameterSet raw = RawSet(data, size);
    CheckRoundTrip(raw, std::string_view(bytes.data(), sizeof raw));
    CheckImport(raw, std::string_view(bytes.data(), sizeof raw));
  }
  return 0;
}
