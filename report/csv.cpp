#include <string>
#include <string_view>
#include <vector>

#include "report/csv_cell.h"
#include "report/report.h"
#include "report/rows.h"

namespace report {
namespace {

// The CSV's name of a row: its keys after the section, joined by '.', each
// element's key before its members' ("RS1.computed") or after them
// ("Vch.25"); a value standing alone is named as its section.
std::string NameOf(const std::vector<Segment>& path) {
  if (path.size() == 1) return path.front().key;
  std::string before, members, after;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Segment& s = path[i];
    std::string& part = !s.element ? members : s.elementLast ? after : before;
    part.append(part.empty() ? "" : ".").append(s.key);
  }
  std::string name = before;
  for (const std::string* part : {&members, &after}) {
    if (!part->empty()) name.append(name.empty() ? "" : ".").append(*part);
  }
  return name;
}

void Line(std::string& out, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) out.append(i ? "," : "").append(cells[i]);
  out += kCsvLineEnd;
}

}  // namespace

// Every row has all six columns.
std::string Csv(const Report& report) {
  std::string out(kUtf8Bom);
  Line(out, {"section", "name", "value", "unit", "level", "text"});
  for (const DataRow& row : Rows(report.data)) {
    if (row.onlyNested || row.kind == Kind::EmptyList) continue;
    const std::string value = row.kind == Kind::Number ? NumberCell(row.value)
                              : row.kind == Kind::Word ? TextCell(row.value)
                                                       : std::string();
    Line(out, {TextCell(row.path.front().key), TextCell(NameOf(row.path)), value,
               TextCell(row.unit), TextCell(row.level), TextCell(row.label)});
  }
  return out;
}

}  // namespace report
