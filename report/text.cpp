#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/numeric.h"
#include "report/report.h"

namespace report {
namespace {

// Columns line up in a monospaced font, where a Chinese character takes two
// cells; the text is UTF-8, so cells are counted per code point.
std::size_t Cells(std::string_view utf8) {
  std::size_t cells = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0) {
      length = 4;
      code = lead & 0x07u;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
      length = 2;
      code = lead & 0x1Fu;
    }
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    // The wide ranges: CJK and its punctuation, Hangul, full-width forms.
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6);
    cells += wide ? 2 : 1;
    i += length;
  }
  return cells;
}

std::string Pad(std::string_view text, std::size_t cells) {
  std::string out(text);
  for (std::size_t n = Cells(text); n < cells; ++n) out += ' ';
  return out;
}

std::string PadLeft(std::string_view text, std::size_t cells) {
  std::string out;
  for (std::size_t n = Cells(text); n < cells; ++n) out += ' ';
  return out.append(text);
}

// A stored single as the window shows it.
std::string Single(double value) {
  return engine::FormatGeneral(static_cast<float>(value));
}

std::string Six(double value) {
  return Significant(value, 6);
}

std::string_view LevelLabel(advisor::Level level) {
  switch (level) {
    case advisor::Level::Ok:
      return "[正常]";
    case advisor::Level::Hint:
      return "[提示]";
    case advisor::Level::Warning:
      return "[警告]";
  }
  return "";
}

// Rows of cells, each column as wide as its widest cell; the first column
// left-aligned, the numbers right-aligned.
void Table(std::string& out, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Cells(row[c]));
  }
  for (const auto& row : rows) {
    std::string line = "  ";
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += c == 0 || c + 1 == row.size() ? Pad(row[c], widths[c]) : PadLeft(row[c], widths[c]);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
}

void Quantities(std::string& out, std::string_view heading, const std::vector<Quantity>& list) {
  out.append(heading).append("\n");
  std::vector<std::vector<std::string>> rows;
  for (const Quantity& q : list) {
    rows.push_back({std::string(q.label), Single(q.value), std::string(q.unit)});
  }
  Table(out, rows);
  out += "\n";
}

}  // namespace

std::string Text(const Report& report) {
  std::string out = "UC3909充电参数设计报告\n";
  out += "容差：电阻 ±" + Six(report.tolerances.resistor * 100) + "%，RS ±" +
         Six(report.tolerances.sense * 100) + "%，基准电压 ±" +
         Six(report.tolerances.reference * 100) + "%\n\n";
  Quantities(out, "一、输入值", report.inputs);
  Quantities(out, "二、计算值", report.calculated);
  Quantities(out, "三、选定值", report.chosen);

  out += "四、实际设定值\n";
  std::vector<std::vector<std::string>> rows{
      {"参数", "要求值", "实际值", "百分比", "偏差", "单位"}};
  for (const Achieved& a : report.achieved) {
    rows.push_back({std::string(a.name), Single(a.requested), Single(a.value),
                    Single(a.percent) + "%", SignedPercent(a.error), std::string(a.unit)});
  }
  Table(out, rows);
  out += "\n";

  out += "五、最坏情况（容差的所有组合）\n";
  rows = {{"参数", "最小值", "标称值", "最大值", "单位"}};
  for (const WorstRow& w : report.worst) {
    rows.push_back({std::string(w.name), Six(w.band.low), Six(w.band.nominal), Six(w.band.high),
                    std::string(w.unit)});
  }
  Table(out, rows);
  out += "\n";

  out += "六、检查结果\n";
  for (const advisor::Finding& f : report.checks) {
    out.append("  ").append(LevelLabel(f.level)).append(" ").append(f.text).append("\n");
  }
  return out;
}

}  // namespace report
