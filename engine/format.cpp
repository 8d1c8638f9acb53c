#include "engine/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine::format {
namespace {

// Large enough for any double in fixed form: 309 digits before the point, or
// 17 decimals; or the shortest fixed form of the smallest subnormal (324
// digits after the point).
using Buffer = std::array<char, 400>;

template <class T, class... Args>
std::string Chars(T value, Args... args) {
  Buffer buffer{};
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, args...);
  if (ec != std::errc()) return std::string(kNone);
  return std::string(buffer.data(), end);
}

// "-0.00" and "-0" become "0.00" and "0": the sign of a value that rounded
// away says nothing.
std::string DropNegativeZero(std::string text) {
  if (text.size() > 1 && text[0] == '-' && text.find_first_of("123456789") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

// The value rounded to `digits` significant digits, as Significant shows it.
double Rounded(double value, int digits) {
  const std::string text = Significant(value, digits);
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return back;
}

std::string WithUnit(const Scaled& scaled, int digits) {
  if (!std::isfinite(scaled.value)) return std::string(kNone);
  return Significant(scaled.value, digits) + " " + std::string(scaled.unit);
}

}  // namespace

std::string Shortest(double value) {
  if (!std::isfinite(value)) return std::string(kNone);
  return Chars(value, std::chars_format::fixed);
}

std::string Shortest(float value) {
  if (!std::isfinite(value)) return std::string(kNone);
  return Chars(value, std::chars_format::fixed);
}

std::string Significant(double value, int digits) {
  if (!std::isfinite(value)) return std::string(kNone);
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  // The digits and the exponent as the scientific form rounds them (so a
  // carry such as 999.96 -> 1.000e+03 moves the point), then the point
  // placed among them.
  const std::string sci = Chars(value, std::chars_format::scientific, digits - 1);
  const std::size_t e = sci.find('e');
  if (e == std::string::npos) return sci;
  const bool negative = sci[0] == '-';
  std::string mantissa;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (sci[i] != '.') mantissa += sci[i];
  }
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  if (mantissa == "0") return "0";
  const long exponent = std::strtol(sci.c_str() + e + 1, nullptr, 10);
  std::string out = negative ? "-" : "";
  if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= whole) {
      out += mantissa + std::string(whole - mantissa.size(), '0');
    } else {
      out += mantissa.substr(0, whole) + "." + mantissa.substr(whole);
    }
  }
  return out;
}

std::string Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return std::string(kNone);
  return DropNegativeZero(Chars(value, std::chars_format::fixed, decimals));
}

std::string SignedFixed(double value, int decimals) {
  std::string text = Fixed(value, decimals);
  if (text != kNone && text[0] != '-') text.insert(text.begin(), '+');
  return text;
}

std::string SignedPercent(double fraction, int decimals) {
  const std::string text = SignedFixed(fraction * 100, decimals);
  return text == kNone ? text : text + "%";
}

double Deviation(double achieved, double requested) {
  return requested != 0 ? achieved / requested - 1 : 0.0;
}

Scaled InResistanceUnit(double kOhm, int digits) {
  if (std::isfinite(kOhm) && std::abs(Rounded(kOhm, digits)) >= kKOhmPerMOhm) {
    return {kOhm / kKOhmPerMOhm, "MΩ"};
  }
  return {kOhm, "kΩ"};
}

Scaled InPowerUnit(double watts, int digits) {
  const double shown = std::isfinite(watts) ? std::abs(Rounded(watts, digits)) : 0;
  if (shown > 0 && shown < kSmallestWatts) return {watts * 1000, "mW"};
  return {watts, "W"};
}

std::string Resistance(double kOhm, int digits) {
  return WithUnit(InResistanceUnit(kOhm, digits), digits);
}

std::string Power(double watts, int digits) {
  return WithUnit(InPowerUnit(watts, digits), digits);
}

}  // namespace engine::format
