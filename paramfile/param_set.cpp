#include "paramfile/param_set.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/numeric.h"
#include "fileio/text_kind.h"

namespace paramfile {
namespace {

using engine::DesignState;

// The file's lines are the twelve inputs in their order; each names the
// field of the set it holds, a single or a whole number.
using Line = engine::InputField;
constexpr const std::array<Line, kLineCount>& kLines = engine::kInputFields;

std::string LineName(int line) {
  return "line " + std::to_string(line);
}

bool ReadsBackAs(std::string_view text, float value) {
  const std::optional<double> read = engine::ReadStrict(text);
  if (!read) return false;
  const std::optional<float> single = engine::ToSingle(*read);
  return single && std::bit_cast<std::uint32_t>(*single) == std::bit_cast<std::uint32_t>(value);
}

// The decimal text one unit in its last digit away from `text`, in magnitude
// (up when `up`), or empty when that would cross zero.
std::optional<std::string> StepLastDigit(std::string text, bool up) {
  const std::size_t first = text.starts_with('-') ? 1 : 0;
  std::size_t i = text.size();
  while (i > first) {
    --i;
    char& c = text[i];
    if (c == '.') continue;
    if (up) {
      if (c != '9') {
        ++c;
        return text;
      }
      c = '0';
    } else {
      if (c != '0') {
        --c;
        // "10" - 1 is "9", not "09".
        if (text.size() > first + 1 && text[first] == '0' && text[first + 1] != '.') {
          text.erase(first, 1);
        }
        return text;
      }
      c = '9';
    }
  }
  if (!up) return std::nullopt;
  text.insert(first, "1");
  return text;
}

// Large enough for any float in fixed notation: 39 digits before the point,
// at most 149 after it.
constexpr std::size_t kTextRoom = 256;

std::string WriteSingle(float value) {
  std::array<char, kTextRoom> buffer{};
  char* const begin = buffer.data();
  char* const end = begin + buffer.size();

  const std::string shortest(begin, std::to_chars(begin, end, value, std::chars_format::fixed).ptr);
  if (ReadsBackAs(shortest, value)) return shortest;

  // The reader rounds the text to double first and then to single; for a very
  // few values that double rounding carries the shortest single text over to
  // the neighbouring single. Look for the fewest decimals that survive both
  // roundings: at each count the nearest text, else one of its neighbours
  // (the interval that reads back as `value` is not always centred on it). The
  // exact binary expansion always reads back, so the loop ends.
  for (int decimals = 0; decimals < 160; ++decimals) {
    const std::string nearest(begin, std::to_chars(begin, end, static_cast<double>(value),
                                                   std::chars_format::fixed, decimals)
                                         .ptr);
    for (const std::optional<std::string>& candidate :
         {std::optional<std::string>(nearest), StepLastDigit(nearest, false),
          StepLastDigit(nearest, true)}) {
      if (candidate && ReadsBackAs(*candidate, value)) return *candidate;
    }
  }
  return shortest;  // not reached for a finite value
}

std::string WriteWhole(std::int16_t value) {
  std::array<char, 8> buffer{};
  return std::string(buffer.data(),
                     std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

// `lineCount`: the lines the text has, where their number is to blame.
ParseResult Refuse(ErrorKind kind, int line, std::string detail, int lineCount = -1) {
  Error error;
  error.kind = kind;
  error.line = line;
  error.lineCount = lineCount;
  error.detail = std::move(detail);
  return {std::nullopt, std::move(error)};
}

// Lines as a reader counts them: every line end, and a last line without one.
int LinesIn(std::string_view bytes) {
  const auto feeds = std::count(bytes.begin(), bytes.end(), '\n');
  return static_cast<int>(feeds) + (bytes.empty() || bytes.ends_with('\n') ? 0 : 1);
}

}  // namespace

ParameterSet FromState(const DesignState& state) {
  return engine::InputsOf(state);
}

std::string SingleText(float value) {
  return std::isfinite(value) ? WriteSingle(value) : std::string();
}

int FirstUnwritableLine(const ParameterSet& set) {
  for (int i = 0; i < kLineCount; ++i) {
    const Line& line = kLines[static_cast<std::size_t>(i)];
    if (line.single && !std::isfinite(set.*line.single)) return i + 1;
  }
  return 0;
}

std::string Serialize(const ParameterSet& set) {
  std::string text;
  for (const Line& line : kLines) {
    text += line.single ? WriteSingle(set.*line.single) : WriteWhole(set.*line.whole);
    text += "\r\n";
  }
  return text;
}

ParseResult Parse(std::string_view bytes) {
  if (fileio::IsWideText(bytes)) return Refuse(ErrorKind::NotText, 0, "not UTF-8 text");
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());

  // Split first, convert afterwards: a line too many refuses the file even
  // when an earlier line is bad, and before anything is converted.
  std::array<std::string_view, kLineCount> texts{};
  int count = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (count == kLineCount) {
      return Refuse(ErrorKind::TooManyLines, kLineCount + 1, "more than twelve lines",
                    LinesIn(bytes));
    }
    const std::size_t feed = bytes.find('\n', pos);
    std::string_view text;
    if (feed == std::string_view::npos) {
      text = bytes.substr(pos);  // a last line without a line end still counts
      pos = bytes.size();
    } else {
      text = bytes.substr(pos, feed - pos);
      if (text.ends_with('\r')) text.remove_suffix(1);
      pos = feed + 1;
    }
    texts[static_cast<std::size_t>(count++)] = text;
  }

  ParameterSet set;
  for (int i = 0; i < kLineCount; ++i) {
    const int number = i + 1;
    const Line& line = kLines[static_cast<std::size_t>(i)];
    if (i >= count) {
      return Refuse(ErrorKind::BadLine, number, LineName(number) + " is missing", count);
    }
    const std::optional<double> read = engine::ReadStrict(texts[static_cast<std::size_t>(i)]);
    if (!read) return Refuse(ErrorKind::BadLine, number, LineName(number) + " is not a number");
    if (line.single) {
      const std::optional<float> single = engine::ToSingle(*read);
      if (!single) {
        return Refuse(ErrorKind::OutOfRange, number,
                      LineName(number) + " does not fit in single precision");
      }
      set.*line.single = *single;
    } else {
      const std::optional<std::int16_t> whole = engine::ToInt16(*read);
      if (!whole) {
        return Refuse(ErrorKind::OutOfRange, number,
                      LineName(number) + " is outside -32768..32767");
      }
      set.*line.whole = *whole;
    }
  }
  return {set, Error{}};
}

ImportResult ApplyImport(DesignState& record, const ParameterSet& set) {
  engine::LoadOutcome loaded = engine::LoadInputs(record, set);
  if (loaded.overflow) {
    Error error;
    error.kind = ErrorKind::SetpointOverflow;
    error.detail =
        std::string(engine::SetpointName(*loaded.overflow)) + " does not fit in single precision";
    return {std::move(error), {}};
  }
  return {Error{}, std::move(loaded.updates)};
}

}  // namespace paramfile
