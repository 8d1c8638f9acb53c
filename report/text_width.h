#pragma once

// How wide a UTF-8 text is in a monospaced font, where a Chinese character
// takes two cells.

#include <cstddef>
#include <string_view>

namespace report {

std::size_t Cells(std::string_view utf8);

}  // namespace report
