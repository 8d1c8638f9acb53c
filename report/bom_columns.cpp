#include <cmath>
#include <optional>
#include <string>

#include "engine/format.h"
#include "report/quantities.h"
#include "report/report.h"

namespace report {
namespace {

std::optional<std::string> Number(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return engine::format::Shortest(*value);
}

// The stored single as the shortest text that reads back as the same single.
std::optional<std::string> Single(double value) {
  const auto single = static_cast<float>(value);
  if (!std::isfinite(single)) return std::nullopt;
  return engine::format::Shortest(single);
}

}  // namespace

BomDatum DatumOf(const BomLine& line, const BomColumn& column, advisor::Series series) {
  switch (column.field) {
    case BomField::Ref:
      return {std::string(line.ref), true, {}};
    case BomField::Computed:
      return {Single(line.computed), false, line.unit};
    case BomField::Chosen:
      return {Single(line.chosen), false, line.unit};
    case BomField::Unit:
      return {std::string(line.unit), true, {}};
    case BomField::Series:
      return {std::string(line.fromSeries ? SeriesName(series) : kEnteredName), true, {}};
    case BomField::Tolerance:
      return {Number(line.tolerance), false, {}};
    case BomField::PowerW:
      return {Number(line.powerW), false, column.unit};
    case BomField::VoltageV:
      return {Number(line.voltageV), false, column.unit};
  }
  return {};
}

}  // namespace report
