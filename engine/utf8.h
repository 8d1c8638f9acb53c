#pragma once

// One UTF-8 character read from bytes, for the places that take text from
// outside (a design file, a command line's arguments) and must tell
// well-formed text from anything else.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::utf8 {

// The length of the well-formed UTF-8 character at `i` with its code point
// in `code`, or 0 where the bytes there begin none: a stray continuation
// byte, an overlong form, a surrogate, anything past U+10FFFF, or a
// character cut short by the end.
inline std::size_t CharacterAt(std::string_view s, std::size_t i, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(k) & 0x3Fu);
  }
  constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace engine::utf8
