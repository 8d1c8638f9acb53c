#include <string>

#include "report/report.h"

namespace report {
namespace {

// A field is quoted when it holds a comma, a quote or a line end; quotes
// inside are doubled.
std::string Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void Row(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) out += ',';
    out += Field(f);
    first = false;
  }
  out += "\r\n";
}

void Quantities(std::string& out, std::string_view section, const std::vector<Quantity>& list) {
  for (const Quantity& q : list) Row(out, {section, q.name, q.label, Number(q.value), q.unit});
}

}  // namespace

std::string Csv(const Report& report) {
  std::string out = "\xEF\xBB\xBF";
  Row(out, {"section", "name", "label", "value", "unit", "low", "high", "requested", "error"});
  Quantities(out, "inputs", report.inputs);
  Quantities(out, "calculated", report.calculated);
  Quantities(out, "chosen", report.chosen);
  for (const Achieved& a : report.achieved) {
    const std::string name = "pF" + std::string(a.name);
    Row(out, {"achieved", name, "实际值", Number(a.value), a.unit, "", "", Number(a.requested),
              Number(a.error)});
  }
  for (const Achieved& a : report.achieved) {
    const std::string name = "perF" + std::string(a.name);
    Row(out, {"achieved", name, "实际百分比", Number(a.percent), "%"});
  }
  for (const WorstRow& w : report.worst) {
    Row(out, {"worst_case", w.name, "最坏情况", Number(w.band.nominal), w.unit, Number(w.band.low),
              Number(w.band.high)});
  }
  for (const advisor::Finding& f : report.checks) {
    Row(out, {"checks", f.id, f.text, LevelName(f.level)});
  }
  return out;
}

}  // namespace report
