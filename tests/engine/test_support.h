#pragma once

// Small helpers the engine tests share.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/display_update.h"

namespace engine::testing_support {

// Floats are compared bit for bit where the stored single matters.
inline std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

inline std::vector<std::string> Displays(const DisplayUpdates& updates) {
  std::vector<std::string> out;
  for (const DisplayUpdate& u : updates) out.push_back(u.display);
  return out;
}

inline std::vector<std::string> Texts(const DisplayUpdates& updates) {
  std::vector<std::string> out;
  for (const DisplayUpdate& u : updates) out.push_back(u.text);
  return out;
}

}  // namespace engine::testing_support
