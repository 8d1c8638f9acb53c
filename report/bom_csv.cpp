#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format.h"
#include "report/csv_cell.h"
#include "report/quantities.h"
#include "report/report.h"

namespace report {
namespace {

namespace format = engine::format;

enum class Field { Ref, Value, Unit, Series, Tolerance, Package, PowerW, VoltageV };
struct BomCsvColumn {
  Field field;
  std::string_view heading;
};
// clang-format off
constexpr std::array<BomCsvColumn, 8> kColumns{{
  {Field::Ref,       "位号"},
  {Field::Value,     "数值"},
  {Field::Unit,      "单位"},
  {Field::Series,    "系列"},
  {Field::Tolerance, "精度"},
  {Field::Package,   "封装"},
  {Field::PowerW,    "最坏功耗 (W)"},
  {Field::VoltageV,  "最坏电压 (V)"},
}};
// clang-format on

// The words the report's own bill of materials shows for a part (its series
// and tolerance grade), so the two say them alike.
std::string TableCell(const Report& report, std::string_view ref, std::string_view key) {
  for (const Table& t : report.tables) {
    if (t.id != "bom") continue;
    for (const Row& row : t.rows) {
      if (row.key != ref) continue;
      for (std::size_t c = 0; c < t.columns.size() && c < row.cells.size(); ++c) {
        if (t.columns[c].key == key) return row.cells[c];
      }
    }
  }
  return {};
}

// A worst-case figure in the column's own unit, at the digits the report
// shows it with; empty where the part has none.
std::string Figure(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return {};
  return format::Significant(*value, kPowerDigits);
}

std::string Cell(const Report& report, const BomLine& b, Field field) {
  // A resistor of 1000 kΩ and more is listed in MΩ; the value is the stored
  // pick, every digit it was stored with.
  const bool kOhm = b.unit == kKOhm;
  const format::Scaled value =
      kOhm ? format::InResistanceUnit(b.chosen, 9) : format::Scaled{b.chosen, b.unit};
  switch (field) {
    case Field::Ref:
      return TextCell(b.ref);
    case Field::Value:
      return std::isfinite(value.value)
                 ? NumberCell(format::Shortest(static_cast<float>(value.value)))
                 : std::string();
    case Field::Unit:
      return TextCell(value.unit);
    case Field::Series:
      return TextCell(TableCell(report, b.ref, "series"));
    case Field::Tolerance:
      return TextCell(TableCell(report, b.ref, "tolerance"));
    case Field::Package:
      return TextCell(b.package.value_or(""));
    case Field::PowerW:
      return NumberCell(Figure(b.powerW));
    case Field::VoltageV:
      return NumberCell(Figure(b.voltageV));
  }
  return {};
}

}  // namespace

std::string BomCsv(const Report& report) {
  std::string out(kUtf8Bom);
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    out.append(c ? "," : "").append(TextCell(kColumns[c].heading));
  }
  out += kCsvLineEnd;
  for (const BomLine& b : report.data.bom) {
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      out.append(c ? "," : "").append(Cell(report, b, kColumns[c].field));
    }
    out += kCsvLineEnd;
  }
  return out;
}

}  // namespace report
