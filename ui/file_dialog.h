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

// A name typed without a suffix is saved with the suffix of the file type
// chosen ("ups12v7ah" under 文本文件(*.txt) as "ups12v7ah.txt"), so that a
// dialog filtered on that type lists it again; a type that takes every name
// adds none. Call it once the dialog's types are set, before each run.
void AddChosenTypeSuffix(QFileDialog* dialog);

}  // namespace ui
