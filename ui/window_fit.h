#pragma once

// The main window keeps its fixed size. Only on a screen whose available
// area cannot hold it does its client area sit in a scroll area, the window
// then as large as that area allows, so every control can still be reached.

class QMainWindow;
class QScreen;
class QSize;

namespace ui {

// True when `screen` is one the platform describes (it names it) and its
// available area is narrower or lower than a window of `size` plus `frame`.
// A screen without a name is a stand-in the platform made up (the offscreen
// platform's default 800 x 800 one, whatever the display): its size says
// nothing about what the user sees, so the window stays as it is there.
bool ScreenTooSmall(const QScreen* screen, const QSize& size, const QSize& frame);

// If the window's screen is too small for it, moves its central widget (the
// client area) into a scroll area that becomes the central widget, and keeps
// the window's size within the screen's available area, now and whenever it
// is shown or moved (the window frame is known only then). Returns whether it
// did; otherwise nothing about the window changes.
bool ScrollClientAreaIfTooSmall(QMainWindow* window);

}  // namespace ui
