#pragma once

// A repair of the text maps in the PDFs Qt 6.4 writes. Qt names each glyph
// by the lowest code point that draws it, and the CJK fonts draw the Kangxi
// radicals (U+2F00...) and many of the CJK Radicals Supplement (U+2E80...)
// with the same glyphs as the ideographs they stand for, so a copied or
// searched "大电流" came out as "⼤电流", "第 1 页" as "第 1 ⻚". Each such
// radical in a font's ToUnicode map is replaced here by its ideograph; so is
// the wave dash (U+301C) by the full-width tilde the report writes ranges
// with, which the faces draw alike ("2.250～2.300" read back as "2.250〜2.300").

#include <QByteArray>

namespace ui {

// Rewrites, in place, every ToUnicode map entry that names a radical with a
// compatibility ideograph. Qt writes these maps uncompressed, and a
// replacement keeps each entry's four hex digits, so no offset in the file
// moves and the cross-reference table stays right.
void FixRadicalTextMap(QByteArray& pdf);

}  // namespace ui
