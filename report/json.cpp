#include <cmath>
#include <string>

#include "report/report.h"

namespace report {
namespace {

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;  // UTF-8 passes through as it is
    }
  }
  return out + "\"";
}

// JSON has no infinities or NaN.
std::string JsonNumber(double value) {
  return std::isfinite(value) ? Number(value) : "null";
}

void Member(std::string& out, bool& first, std::string_view key, const std::string& value) {
  out += first ? "\n    " : ",\n    ";
  first = false;
  out += Quote(key) + ": " + value;
}

void Object(std::string& out, std::string_view key, const std::vector<Quantity>& list) {
  out += "  " + Quote(key) + ": {";
  bool first = true;
  for (const Quantity& q : list) Member(out, first, q.name, JsonNumber(q.value));
  out += "\n  },\n";
}

}  // namespace

std::string Json(const Report& report) {
  std::string out = "{\n";
  Object(out, "inputs", report.inputs);
  Object(out, "calculated", report.calculated);
  Object(out, "chosen", report.chosen);

  out += "  \"achieved\": {";
  bool first = true;
  for (const Achieved& a : report.achieved) {
    Member(out, first, "pF" + std::string(a.name), JsonNumber(a.value));
  }
  for (const Achieved& a : report.achieved) {
    Member(out, first, "perF" + std::string(a.name), JsonNumber(a.percent));
  }
  out += "\n  },\n";

  out += "  \"worst_case\": {";
  first = true;
  for (const WorstRow& w : report.worst) {
    Member(out, first, w.name,
           "{\"low\": " + JsonNumber(w.band.low) + ", \"nominal\": " + JsonNumber(w.band.nominal) +
               ", \"high\": " + JsonNumber(w.band.high) + "}");
  }
  out += "\n  },\n";

  out += "  \"checks\": [";
  first = true;
  for (const advisor::Finding& f : report.checks) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += "{\"id\": " + Quote(f.id) + ", \"level\": " + Quote(LevelName(f.level)) +
           ", \"text\": " + Quote(f.text) + "}";
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace report
