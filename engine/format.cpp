#include "engine/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace engine::format {
namespace {

// Large enough for any double in fixed form with 17 decimals (309 digits
// before the point).
using Buffer = std::array<char, 400>;

// Not-a-number has no sign worth showing.
constexpr const char* kNaN = "nan";

template <class... Args>
std::string Chars(double value, Args... args) {
  Buffer buffer{};
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, args...);
  if (ec != std::errc()) return kNaN;
  return std::string(buffer.data(), end);
}

// "-0.00" and "-0" become "0.00" and "0": the sign of a value that rounded
// away says nothing.
std::string DropNegativeZero(std::string text) {
  if (text.size() > 1 && text[0] == '-' && text.find_first_of("123456789") == std::string::npos &&
      text.find("inf") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

}  // namespace

std::string Shortest(double value) {
  if (std::isnan(value)) return kNaN;
  return Chars(value);
}

std::string Shortest(float value) {
  if (std::isnan(value)) return kNaN;
  Buffer buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return kNaN;
  return std::string(buffer.data(), end);
}

std::string Significant(double value, int digits) {
  if (std::isnan(value)) return kNaN;
  return DropNegativeZero(Chars(value, std::chars_format::general, digits));
}

std::string Fixed(double value, int decimals) {
  if (std::isnan(value)) return kNaN;
  return DropNegativeZero(Chars(value, std::chars_format::fixed, decimals));
}

std::string SignedFixed(double value, int decimals) {
  std::string text = Fixed(value, decimals);
  if (text != kNaN && text[0] != '-') text.insert(text.begin(), '+');
  return text;
}

std::string SignedPercent(double fraction, int decimals) {
  return SignedFixed(fraction * 100, decimals) + "%";
}

double Deviation(double achieved, double requested) {
  return requested != 0 ? achieved / requested - 1 : 0.0;
}

}  // namespace engine::format
