#pragma once

// What both CSV documents share: how a cell is written, and the line end and
// byte-order mark that let a spreadsheet program read the Chinese.

#include <string>
#include <string_view>

namespace report {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kCsvLineEnd = "\r\n";

// A text cell. One that begins with '=', '+', '-', '@', a tab or a carriage
// return would be taken by a spreadsheet as a formula, so it is led by a
// quote mark, as OWASP's advice on CSV injection has it; a cell holding a
// comma, a quote or a line end is quoted, its quotes doubled.
std::string TextCell(std::string_view text);

// A number cell, as the writer made it: a number's leading minus is no
// formula, so it is not led by a quote mark.
std::string NumberCell(std::string_view number);

}  // namespace report
