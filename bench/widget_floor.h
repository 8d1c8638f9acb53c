#pragma once

// The floor of the main window's own widgets: a window holding the same
// controls, built the same way, without anything of the program's own.
//
// Same: a QMainWindow of the same flags with a central client area and a
// menu bar of the same commands in the same font; every row of the layout
// table as the same class, with its object name, accessible name, place,
// caption and kind's font; one palette per kind, set on each control; the
// lists editable through a line edit of their own, with the same items; the
// start-up stage's enabled and opaque states. Left out: the look (the
// background picture, the painted buttons, the contrast guard, the fitting
// of texts to their boxes), the record, the entry handling and the tab
// order. What the program costs above this window is its own doing; what
// this window costs is the toolkit's price for these widgets.

#include <memory>

class QWidget;

namespace bench {

std::unique_ptr<QWidget> MakeWidgetFloor();

}  // namespace bench
