#include "cli/printable.h"

#include <cstdint>
#include <cstdio>

#include "engine/utf8.h"

namespace cli {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  out += text;
}

}  // namespace

std::string Printable(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint32_t code = 0;
    const std::size_t length = engine::utf8::CharacterAt(bytes, i, code);
    if (length == 0) {
      AppendEscaped(out, static_cast<unsigned char>(bytes[i++]));
      continue;
    }
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
      for (std::size_t k = 0; k < length; ++k) {
        AppendEscaped(out, static_cast<unsigned char>(bytes[i + k]));
      }
    } else {
      out.append(bytes.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint32_t code = 0;
    const std::size_t length = engine::utf8::CharacterAt(bytes, i, code);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace cli
