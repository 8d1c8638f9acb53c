#pragma once

// The look of each kind of control: its back and text colours (system colour
// roles or fixed colours), the palette made from them, and the widget a row
// of the layout table becomes, built in that look.

#include <QPalette>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "ui/layout_table.h"

class QCompleter;
class QWidget;

namespace ui {

class ControlLooks {
 public:
  ControlLooks();
  ~ControlLooks();

  // The widget for one layout row, in its kind's look, at its place in
  // `parent`. Its object name and accessible name are the caller's.
  QWidget* Make(QWidget* parent, const layout::Control& row);

  // All controls of a kind share one palette: each is worked out once (the
  // contrast guard behind it is not free) rather than once per control.
  const QPalette& PaletteOf(layout::Kind kind);

 private:
  static constexpr std::size_t kKinds = static_cast<std::size_t>(layout::Kind::HighlightButton) + 1;
  std::array<std::optional<QPalette>, kKinds> palettes_;
  // Lent to each list's line edit while it is made the list's own (Make).
  std::unique_ptr<QCompleter> placeholder_;
};

// The palette of an entry whose text the record could not take: its text in
// red, darkened or lightened until it reads on the entry's back.
QPalette RejectedPalette(QPalette normal);

}  // namespace ui
