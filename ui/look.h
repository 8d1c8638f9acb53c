#pragma once

// The window's look: the system colour roles its controls are painted in,
// the fonts, the contrast guard that keeps every text readable whatever the
// platform's colours are, and the background picture.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPainter;
class QRect;

namespace ui {

// The colour roles the controls are described in, named after the classic
// system colour table (the number is the role's index there).
enum class SystemColour {
  ScrollBar = 0,
  InactiveTitleBar = 3,
  WindowFrame = 6,
  WindowText = 8,
  Highlight = 13,
  ButtonFace = 15,
  ButtonShadow = 16,
  ButtonText = 18,
};

// The platform's colour for a role: on Windows the system colour itself,
// elsewhere the matching role of the application palette.
QColor SystemColor(SystemColour role);

// WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The least change of `text` (darker or lighter, hue kept) that reads against
// `back` with a contrast of at least 4.5:1: the guard on every enabled text.
QColor Readable(const QColor& text, const QColor& back);

// The greyed look of a disabled control, whose text needs no contrast
// floor (WCAG 2, 1.4.3, exempts inactive controls) but must look inactive at
// a glance: the back washed half way towards the platform's button face,
// and the text blended towards that back until it keeps only about
// kGreyedContrast, faint yet still legible as a shape.
QColor GreyedBack(const QColor& back);
QColor Greyed(const QColor& text, const QColor& greyedBack);

inline constexpr double kMinimumContrast = 4.5;
inline constexpr double kGreyedContrast = 2.5;

enum class FontRole { Body, RedButton, Banner };

// "宋体" (bold) for the body and the banner, "新宋体" for the three red
// buttons, with a Song-style CJK face and then any CJK face where they are
// missing. Sizes are in pixels of the 96-dpi layout, so text scales with it.
QFont WindowFont(FontRole role);

// The menu bar's font: the platform's menu font where that face shows
// Chinese by itself; elsewhere the body's faces, bold like every text of the
// window, at the platform menu font's size. A menu font without Chinese
// would draw the menu's few characters from a fallback face that the
// platform has to search for and load (here another 2.4 MiB CJK face).
QFont MenuFont(const QFont& platformMenuFont);

// Sets the label's text in `base` and, when the text is wider than the label
// can show, condenses it just enough to fit (in whole percent, to half its
// width at most): a FittedLabel draws it under a horizontal scale, any other
// label takes a stretched font. The fallback faces draw Latin letters wider
// than "宋体" does, and the layout's boxes were made for "宋体".
void SetFittedText(QLabel* label, const QString& text, const QFont& base);

// Paints the part within `area` of the decorative picture beneath every
// control, 882 x 709 at the 96-dpi layout, its top left corner at the
// painter's origin. Its tones are light enough for dark text anywhere on it.
void PaintBackground(QPainter& painter, const QRect& area);

}  // namespace ui
