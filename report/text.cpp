#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.h"
#include "report/text_width.h"

namespace report {
namespace {

constexpr std::array<std::string_view, 10> kNumerals{"一", "二", "三", "四", "五",
                                                     "六", "七", "八", "九", "十"};

std::string Heading(std::size_t index, std::string_view title) {
  std::string out(index < kNumerals.size() ? kNumerals[index] : "");
  return out.append("、").append(title).append("\n");
}

std::string Padded(std::string_view text, std::size_t width, Align align) {
  const std::string fill(width - std::min(width, Cells(text)), ' ');
  return align == Align::Left ? std::string(text) + fill : fill + std::string(text);
}

std::string Line(const std::vector<std::string>& cells, const std::vector<Column>& columns,
                 const std::vector<std::size_t>& widths) {
  std::string line = "  ";
  for (std::size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
    if (c > 0) line += "  ";
    line += Padded(cells[c], widths[c], columns[c].align);
  }
  while (line.ends_with(' ')) line.pop_back();
  return line + "\n";
}

// The header, a rule, the rows; each column as wide as its widest cell.
void WriteTable(std::string& out, const Table& table) {
  std::vector<std::size_t> widths(table.columns.size(), 0);
  std::vector<std::string> headings;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    headings.push_back(table.columns[c].heading);
    widths[c] = Cells(headings.back());
  }
  for (const Row& row : table.rows) {
    for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], Cells(row.cells[c]));
    }
  }
  out += Line(headings, table.columns, widths);
  std::size_t total = 0;
  for (std::size_t w : widths) total += w;
  total += widths.empty() ? 0 : 2 * (widths.size() - 1);
  out += "  " + std::string(total, '-') + "\n";
  for (const Row& row : table.rows) out += Line(row.cells, table.columns, widths);
  for (const std::string& note : table.notes) out += "  注：" + note + "\n";
}

}  // namespace

std::string Text(const Report& report) {
  std::string out = report.title + "\n\n";
  std::size_t width = 0;
  for (const TitleLine& line : report.titleBlock) width = std::max(width, Cells(line.label));
  for (const TitleLine& line : report.titleBlock) {
    out += "  " + Padded(line.label, width, Align::Left) + "  " + line.value + "\n";
  }
  out += "\n假设：\n";
  for (const std::string& a : report.assumptions) out += "  · " + a + "\n";

  std::size_t section = 0;
  out.append("\n").append(Heading(section++, "检查结果"));
  for (const advisor::Finding& f : report.findings) {
    out.append("  ").append(LevelLabel(f.level)).append(" ").append(f.text).append("\n");
  }
  for (const Table& table : report.tables) {
    out.append("\n").append(Heading(section++, table.title));
    WriteTable(out, table);
  }
  return out;
}

}  // namespace report
