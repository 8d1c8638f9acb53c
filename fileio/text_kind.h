#pragma once

// Telling UTF-8 text from the other encodings a text file may come in. A
// file saved as UTF-16 or UTF-32 (as some Windows editors do) holds a NUL
// byte in nearly every character, or opens with its byte-order mark; read as
// UTF-8 it would only be refused line by line for reasons that mislead.

#include <string_view>

namespace fileio {

inline constexpr std::string_view kNotUtf8Text = "不是UTF-8文本";

// Whether the bytes are UTF-16 or UTF-32 rather than UTF-8: they open with a
// byte-order mark of either, or, without one, their first character leaves
// a NUL in one of the first two bytes, as any ASCII character does in them.
// (A NUL further on is a damaged line, refused as that line.)
constexpr bool IsWideText(std::string_view bytes) {
  constexpr std::string_view kUtf16Le = "\xFF\xFE";
  constexpr std::string_view kUtf16Be = "\xFE\xFF";
  return bytes.starts_with(kUtf16Le) || bytes.starts_with(kUtf16Be) ||
         (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'));
}

}  // namespace fileio
