#include <array>
#include <charconv>
#include <string>

#include "report/report.h"

namespace report {

std::string Number(double value) {
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return "nan";
  return std::string(buffer.data(), end);
}

std::string Significant(double value, int digits) {
  std::array<char, 40> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::general, digits);
  return ec == std::errc() ? std::string(buffer.data(), end) : "nan";
}

std::string SignedPercent(double fraction) {
  std::array<char, 40> buffer{};
  const double percent = fraction * 100;
  char* begin = buffer.data();
  if (!(percent < 0)) *begin++ = '+';
  const auto [end, ec] =
      std::to_chars(begin, buffer.data() + buffer.size(), percent, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "nan";
  return std::string(buffer.data(), end) + "%";
}

double Deviation(double achieved, double requested) {
  return requested != 0 ? achieved / requested - 1 : 0.0;
}

std::string_view LevelName(advisor::Level level) {
  switch (level) {
    case advisor::Level::Ok:
      return "ok";
    case advisor::Level::Hint:
      return "hint";
    case advisor::Level::Warning:
      return "warning";
  }
  return "ok";
}

}  // namespace report
