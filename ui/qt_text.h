#pragma once

// UTF-8 text of the engine, the tables and the advisor as Qt text.

#include <QString>

#include <string_view>

namespace ui {

inline QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace ui
