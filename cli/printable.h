#pragma once

// Text from outside (an argument, a file name) made safe to echo on a
// terminal: a control character would be a live escape sequence there, and
// bytes that are not UTF-8 would garble the line.

#include <string>
#include <string_view>

namespace cli {

// Valid UTF-8 stays as it is, except the C0 and C1 controls and DEL; each of
// those, and each byte that is not part of a valid UTF-8 character, is
// written as \xNN.
std::string Printable(std::string_view bytes);

// The bytes as UTF-8, each byte that is not part of a valid UTF-8 character
// replaced by U+FFFD, as a Qt string would read them: a name that a report
// prints.
std::string ValidUtf8(std::string_view bytes);

}  // namespace cli
