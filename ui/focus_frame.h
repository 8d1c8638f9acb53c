#pragma once

// A focus frame on push buttons. Some styles (Fusion among them) draw a
// focused button and the default button alike, so moving the focus onto the
// default button by keyboard changed nothing on screen; with this, the
// focused button also draws a dotted frame inside its edge.

class QPushButton;

namespace ui {

void ShowFocusFrame(QPushButton* button);

}  // namespace ui
