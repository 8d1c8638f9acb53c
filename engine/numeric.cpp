#include "engine/numeric.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace engine {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Scans "digits[.digits]" or ".digits" starting at pos.
bool ScanMantissa(std::string_view s, std::size_t pos, std::size_t& end) {
  std::size_t i = pos;
  std::size_t intDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
  std::size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    while (j < s.size() && IsDigit(s[j])) ++j, ++fracDigits;
    // A lone point after digits belongs to the number ("85." reads as 85);
    // a point with digits on neither side is no number at all.
    if (intDigits > 0 || fracDigits > 0) i = j;
  }
  if (intDigits == 0 && fracDigits == 0) return false;
  end = i;
  return true;
}

// Decimal order of magnitude of a mantissa: the power of ten of its leading
// non-zero digit plus one, or a very small number when it is all zeros.
long MantissaOrder(std::string_view m) {
  long order = 0;
  std::size_t i = 0;
  while (i < m.size() && m[i] == '0') ++i;
  if (i < m.size() && IsDigit(m[i])) {
    while (i < m.size() && IsDigit(m[i])) ++i, ++order;
    return order;
  }
  if (i < m.size() && m[i] == '.') ++i;
  long zeros = 0;
  while (i < m.size() && m[i] == '0') ++i, ++zeros;
  if (i == m.size()) return std::numeric_limits<long>::min() / 4;
  return -zeros;
}

// Converts a validated unsigned number text; overflow gives an infinity and
// underflow a zero, as the text's real value would round to.
double Convert(std::string_view mantissa, long exponent, std::string_view whole) {
  double value = 0.0;
  const auto [ptr, ec] =
      std::from_chars(whole.data(), whole.data() + whole.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    const long order = MantissaOrder(mantissa) + exponent;
    return order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  if (ec != std::errc{} || ptr != whole.data() + whole.size()) return 0.0;
  return value;
}

}  // namespace

std::string FoldFullWidth(std::string_view utf8) {
  // U+FF01..U+FF5E are the full-width forms of ASCII 0x21..0x7E, encoded
  // EF BC 81..EF BD 9E; U+3000 is E3 80 80.
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
    if (i + 2 < utf8.size() && byte(0) == 0xEF && (byte(1) == 0xBC || byte(1) == 0xBD)) {
      const int code = 0xFF00 + ((byte(1) & 0x3F) << 6) + (byte(2) & 0x3F);
      const char ascii = static_cast<char>(code - 0xFF00 + 0x20);
      if ((ascii >= '0' && ascii <= '9') || ascii == '.' || ascii == '+' || ascii == '-') {
        out += ascii;
        i += 3;
        continue;
      }
    }
    if (i + 2 < utf8.size() && byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
      out += ' ';
      i += 3;
      continue;
    }
    out += utf8[i++];
  }
  return out;
}

double ReadLenient(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t start = i;
  std::size_t end = 0;
  if (!ScanMantissa(text, start, end)) return 0.0;
  const std::string_view mantissa = text.substr(start, end - start);

  // An exponent counts only when digits follow its letter and sign.
  long exponent = 0;
  std::size_t numberEnd = end;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t j = end + 1;
    bool expNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    if (j < text.size() && IsDigit(text[j])) {
      long magnitude = 0;
      while (j < text.size() && IsDigit(text[j])) {
        if (magnitude < 100000000) magnitude = magnitude * 10 + (text[j] - '0');
        ++j;
      }
      exponent = expNegative ? -magnitude : magnitude;
      numberEnd = j;
    }
  }
  const double magnitude = Convert(mantissa, exponent, text.substr(start, numberEnd - start));
  return negative ? -magnitude : magnitude;
}

std::optional<double> ReadStrict(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  const std::string_view body = text.substr(first, last - first);
  std::size_t i = 0;
  const bool negative = !body.empty() && body[0] == '-';
  if (negative) i = 1;
  std::size_t end = 0;
  if (!ScanMantissa(body, i, end) || end != body.size()) return std::nullopt;
  const std::string_view mantissa = body.substr(i);
  const double magnitude = Convert(mantissa, 0, mantissa);
  return negative ? -magnitude : magnitude;
}

std::optional<std::int16_t> ToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double rounded = std::round(value);  // halves away from zero ...
  if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(rounded, 2.0) != 0.0) {
    rounded -= std::copysign(1.0, value);  // ... so step back to the even neighbour
  }
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::optional<float> ToSingle(double value) {
  // Beyond the largest float plus half an ulp a value rounds to infinity.
  constexpr double kLimit = static_cast<double>(std::numeric_limits<float>::max()) +
                            0x1p103;  // half of the float ulp at the top of the range
  if (!(std::fabs(value) < kLimit)) return std::nullopt;  // also refuses NaN
  return static_cast<float>(value);
}

std::string FormatPattern(float value, Pattern pattern) {
  const int decimals = pattern == Pattern::Whole ? 0 : pattern == Pattern::OneDecimal ? 1 : 2;
  const double scale = decimals == 0 ? 1.0 : decimals == 1 ? 10.0 : 100.0;
  // A float has 24 significant bits and 100 needs 7, so the scaled value is
  // exact in double: the rounding below sees the exact binary value.
  const double scaled = std::fabs(static_cast<double>(value)) * scale;
  if (scaled < 0x1p63) {
    // Truncation is exact here and so is the remainder. Halves go away
    // from zero: the magnitude rounds up.
    const auto whole = static_cast<std::uint64_t>(scaled);
    std::uint64_t units = whole + (scaled - static_cast<double>(whole) >= 0.5 ? 1 : 0);
    const bool negative = std::signbit(value) && units != 0;
    // Digits from the last one backwards, the point after `decimals` of
    // them, and at least one digit before the point.
    std::array<char, 32> buffer;
    char* const end = buffer.data() + buffer.size();
    char* first = end;
    int written = 0;
    do {
      *--first = static_cast<char>('0' + units % 10);
      units /= 10;
      if (++written == decimals) *--first = '.';
    } while (units != 0 || written <= decimals);
    if (negative) *--first = '-';
    return std::string(first, end);
  }
  // So large (over 9e16) that the float is a whole number: its digits, then
  // zero decimals. Float values reach 2^128, 39 digits.
  std::array<char, 64> digits{};
  char* const first = digits.data();
  char* const last =
      std::to_chars(first, first + digits.size(), std::fabs(static_cast<double>(value)),
                    std::chars_format::fixed, 0)
          .ptr;
  std::string out = std::signbit(value) ? "-" : "";
  out.append(first, last);
  if (decimals > 0) out.append(".").append(static_cast<std::size_t>(decimals), '0');
  return out;
}

namespace {

// Writes |value| rounded to `significant` digits, halves away from zero, from
// its exact binary expansion.
std::string FormatSignificant(double value, int significant) {
  if (value == 0.0) return "0";
  // Every double's exact decimal expansion has at most 767 significant digits.
  std::array<char, 800> exact{};
  const auto res = std::to_chars(exact.data(), exact.data() + exact.size(), std::fabs(value),
                                 std::chars_format::scientific, 780);
  const std::string_view text(exact.data(), static_cast<std::size_t>(res.ptr - exact.data()));
  // text: d.ddddd...e[+-]xx
  const std::size_t ePos = text.find('e');
  std::string mantissa;
  mantissa.push_back(text[0]);
  mantissa.append(text.substr(2, ePos - 2));
  int exponent = 0;
  std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);

  std::string kept = mantissa.substr(0, static_cast<std::size_t>(significant));
  if (mantissa[static_cast<std::size_t>(significant)] >= '5') {
    int k = significant - 1;
    while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9')
      kept[static_cast<std::size_t>(k--)] = '0';
    if (k >= 0) {
      ++kept[static_cast<std::size_t>(k)];
    } else {
      kept[0] = '1';  // 9.99..9 carried into 10.00..0
      ++exponent;
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

  std::string out = std::signbit(value) ? "-" : "";
  // The range is judged on the rounded value, so 0.0001f (just below 1e-4 in
  // binary) is still written 0.0001.
  if (exponent >= -4 && exponent < 15) {
    const int digitsBeforePoint = exponent + 1;
    if (digitsBeforePoint <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-digitsBeforePoint), '0');
      out += kept;
    } else if (static_cast<std::size_t>(digitsBeforePoint) >= kept.size()) {
      out += kept;
      out.append(static_cast<std::size_t>(digitsBeforePoint) - kept.size(), '0');
    } else {
      out += kept.substr(0, static_cast<std::size_t>(digitsBeforePoint));
      out += '.';
      out += kept.substr(static_cast<std::size_t>(digitsBeforePoint));
    }
  } else {
    out += kept.substr(0, 1);
    if (kept.size() > 1) {
      out += '.';
      out += kept.substr(1);
    }
    out += 'e';
    out += std::to_string(exponent);
  }
  return out;
}

std::string FormatGeneralWith(double value, int significant) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  if (value == 0.0) return "0";
  const double magnitude = std::fabs(value);
  if (magnitude < 1e15 && std::trunc(value) == value) {
    std::array<char, 32> digits{};
    const auto res = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::fixed, 0);
    return std::string(digits.data(), res.ptr);
  }
  return FormatSignificant(value, significant);
}

}  // namespace

std::string FormatGeneral(float value) {
  return FormatGeneralWith(value, 7);
}
std::string FormatGeneral(double value) {
  return FormatGeneralWith(value, 15);
}

}  // namespace engine
