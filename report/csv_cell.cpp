#include "report/csv_cell.h"

namespace report {
namespace {

std::string Quoted(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string TextCell(std::string_view text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    return Quoted("'" + std::string(text));
  }
  return Quoted(text);
}

std::string NumberCell(std::string_view number) {
  return Quoted(number);
}

}  // namespace report
