#pragma once

// The dialogs' and charts' numbers as Qt text, written by the one number
// formatting module: nothing here decides how a number reads.

#include <QString>

namespace ui {

// `digits` significant digits ("13.95").
QString SignificantText(double value, int digits);

// How far `achieved` misses `requested`, as a signed percentage ("+0.04%"),
// never "-0.00%".
QString DeviationText(double achieved, double requested);

// The shortest text that reads back as the same single: a resistor value as
// the lists show it ("4.7").
QString SingleText(double value);

}  // namespace ui
