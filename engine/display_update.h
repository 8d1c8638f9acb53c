#pragma once

#include <string>
#include <vector>

namespace engine {

// One text for one display of the window: the control's object name and the
// UTF-8 text it is to show. Operations return them in the order to show them.
struct DisplayUpdate {
  std::string display;
  std::string text;

  friend bool operator==(const DisplayUpdate&, const DisplayUpdate&) = default;
};

using DisplayUpdates = std::vector<DisplayUpdate>;

}  // namespace engine
