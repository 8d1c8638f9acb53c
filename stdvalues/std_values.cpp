#include "stdvalues/std_values.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "engine/numeric.h"

namespace stdvalues {
namespace {

constexpr Entry W(double v) {
  return {v, Kind::Whole};
}
constexpr Entry D(double v) {
  return {v, Kind::Decimal};
}

// The standard values, kOhm, in list order. They follow no single preferred
// series: 681 (not 680) and no 470 are deliberate, so never "correct" them.
// clang-format off
constexpr std::array<Entry, 58> kStdValues{{
    W(1),   W(2),   W(3),                                                          // 0-2
    D(4.7), D(5.1), D(6.8), D(7.5), D(8.2), D(9.1),                                // 3-8
    W(10),  W(11),                                                                 // 9-10
    D(11.5),                                                                       // 11
    W(12),  W(13),  W(14),  W(15),  W(16),  W(18),  W(20),  W(21),  W(24),  W(27),  // 12-21
    W(28),  W(30),  W(33),  W(34),  W(36),  W(39),  W(43),  W(47),  W(51),  W(56),  // 22-31
    W(59),  W(62),  W(68),  W(75),  W(82),  W(91),  W(100), W(120), W(130), W(140), // 32-41
    W(150), W(160), W(180), W(200), W(220), W(240), W(300), W(330), W(360), W(390), // 42-51
    W(430), W(560), W(681), W(750), W(820), W(910),                                // 52-57
}};
// clang-format on

}  // namespace

std::span<const Entry> StdValues() {
  return kStdValues;
}

std::span<const FixedList> FixedLists() {
  return kFixedLists;
}

std::string ItemText(const Entry& entry) {
  if (entry.kind == Kind::Decimal) return engine::FormatGeneral(entry.value);
  // A whole entry stands for a 16-bit integer: its digits, nothing more.
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                    static_cast<std::int64_t>(entry.value));
  return std::string(digits.data(), result.ptr);
}

std::vector<std::string> ItemTexts(std::span<const Entry> entries) {
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const Entry& entry : entries) texts.push_back(ItemText(entry));
  return texts;
}

}  // namespace stdvalues
