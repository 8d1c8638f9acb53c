#pragma once

class QFileDialog;

namespace ui {

// Runs a file dialog modally and returns its result. It opens in the folder
// of the file last chosen in any file dialog of the same window (the first
// one opens where its caller set it); nothing of this is kept after the
// window. The file name box's completion list is a window of its own:
// accepting with Enter while it shows would leave it over the window
// beneath, so it closes with the dialog.
int ExecFileDialog(QFileDialog* dialog);

}  // namespace ui
