#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "report/report.h"

namespace report {
namespace {

struct SeriesRow {
  advisor::Series series;
  std::string_view name, label;
};
// clang-format off
constexpr std::array kSeriesRows{
  SeriesRow{advisor::Series::Table, "table", "标准值表"},
  SeriesRow{advisor::Series::E12,   "e12",   "E12"},
  SeriesRow{advisor::Series::E24,   "e24",   "E24"},
  SeriesRow{advisor::Series::E48,   "e48",   "E48"},
  SeriesRow{advisor::Series::E96,   "e96",   "E96"},
  SeriesRow{advisor::Series::E192,  "e192",  "E192"},
};
// clang-format on

struct LevelRow {
  advisor::Level level;
  std::string_view name, label;
};
// clang-format off
constexpr std::array kLevelRows{
  LevelRow{advisor::Level::Ok,      "ok",      "[正常]"},
  LevelRow{advisor::Level::Hint,    "hint",    "[提示]"},
  LevelRow{advisor::Level::Warning, "warning", "[警告]"},
  LevelRow{advisor::Level::Error,   "error",   "[错误]"},
};
// clang-format on

struct ChemistryRow {
  advisor::Chemistry chemistry;
  std::string_view name;
};
constexpr std::array kChemistryRows{ChemistryRow{advisor::Chemistry::Agm, "agm"},
                                    ChemistryRow{advisor::Chemistry::Gel, "gel"},
                                    ChemistryRow{advisor::Chemistry::Flooded, "flooded"}};

}  // namespace

std::string_view SeriesName(advisor::Series series) {
  for (const SeriesRow& r : kSeriesRows) {
    if (r.series == series) return r.name;
  }
  return {};
}

std::string_view SeriesLabel(advisor::Series series) {
  for (const SeriesRow& r : kSeriesRows) {
    if (r.series == series) return r.label;
  }
  return {};
}

std::optional<advisor::Series> SeriesNamed(std::string_view name) {
  for (const SeriesRow& r : kSeriesRows) {
    if (r.name == name) return r.series;
  }
  return std::nullopt;
}

std::string_view LevelName(advisor::Level level) {
  for (const LevelRow& r : kLevelRows) {
    if (r.level == level) return r.name;
  }
  return {};
}

std::string_view LevelLabel(advisor::Level level) {
  for (const LevelRow& r : kLevelRows) {
    if (r.level == level) return r.label;
  }
  return {};
}

std::optional<advisor::Level> LevelNamed(std::string_view name) {
  for (const LevelRow& r : kLevelRows) {
    if (r.name == name) return r.level;
  }
  return std::nullopt;
}

std::string_view ChemistryName(advisor::Chemistry chemistry) {
  for (const ChemistryRow& r : kChemistryRows) {
    if (r.chemistry == chemistry) return r.name;
  }
  return {};
}

std::optional<advisor::Chemistry> ChemistryNamed(std::string_view name) {
  for (const ChemistryRow& r : kChemistryRows) {
    if (r.name == name) return r.chemistry;
  }
  return std::nullopt;
}

std::string SeriesNames(std::string_view separator) {
  std::string out;
  for (const SeriesRow& r : kSeriesRows) out.append(out.empty() ? "" : separator).append(r.name);
  return out;
}

std::string ChemistryNames(std::string_view separator) {
  std::string out;
  for (const ChemistryRow& r : kChemistryRows) {
    out.append(out.empty() ? "" : separator).append(r.name);
  }
  return out;
}

}  // namespace report
