#pragma once

// The number conventions every part of the program shares: how text becomes
// a number, how a number is narrowed for the record, and how it is shown.
// Nothing here depends on the user's locale: the decimal point is always '.'.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The leading number of the text, or 0 when it begins with none. Leading
// spaces and tabs are skipped; then an optional sign, digits with an optional
// fraction (".5" is allowed), and an optional exponent (e/E, optional sign,
// digits). Whatever follows is ignored. Never fails; a number too large for a
// double reads as an infinity, which no field of the record accepts.
double ReadLenient(std::string_view text);

// The text with the full-width forms that Chinese input methods type folded
// to ASCII: the digits ０-９, the point ．, the signs ＋ and －, and the
// ideographic space. Everything else is kept as it is, so the reading rules
// below then apply unchanged.
std::string FoldFullWidth(std::string_view utf8);

// The whole text, blanks around it aside, as one number: an optional minus
// sign, digits, an optional period and fraction (a fraction may omit the
// leading zero). No plus sign, no exponent. Anything else, the empty text
// included, is refused.
std::optional<double> ReadStrict(std::string_view text);

// Nearest integer, halves to the even neighbour; empty outside -32768..32767
// or when the value is not finite.
std::optional<std::int16_t> ToInt16(double value);

// The value rounded to single precision; empty when it is not finite or
// rounds to an infinity. Rounding towards zero (underflow) is ordinary
// rounding and is accepted.
std::optional<float> ToSingle(double value);

// The display patterns "0", "0.0" and "0.00".
enum class Pattern { Whole, OneDecimal, TwoDecimals };

// The exact binary value rounded to the pattern's decimals, halves away from
// zero; at least one digit before the point; a minus sign only when the
// rounded value is not zero.
std::string FormatPattern(float value, Pattern pattern);

// The general form of a number: a whole value as its digits alone, any other
// value rounded to 7 significant digits (single) or 15 (double) with trailing
// zeros dropped. Values whose rounded magnitude lies from 1e-4 up to (not
// including) 1e15 are written as plain decimals, others in the shortest
// exponent form ("1e20", "2.5e-5").
std::string FormatGeneral(float value);
std::string FormatGeneral(double value);

}  // namespace engine
