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
