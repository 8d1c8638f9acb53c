#pragma once

// Where the tool dialogs open: at their preferred size where the screen has
// room for it, smaller where it has not, and always wholly inside the
// screen's available area (the part the panels and docks leave free).

class QDialog;

namespace ui {

// The smallest size every tool dialog can be shrunk to, in logical pixels:
// a small laptop screen, or a larger one at a high scale.
inline constexpr int kSmallestDialogWidth = 800;
inline constexpr int kSmallestDialogHeight = 600;

// Sizes and places `dialog` before it is shown: its size hint clamped to the
// available area of the screen of its parent (less the window frame), then
// centred on its parent and moved inside that area.
void FitIntoScreen(QDialog* dialog);

}  // namespace ui
