#pragma once

// Numbers as text for files and for people: the one place that turns a double
// or a single into digits, whatever the locale (the decimal point is always
// '.', the minus sign always '-'). The record's own display patterns stay in
// engine/numeric.h; report, advisor texts and window all format here.
//
// No text shows a negative zero: a value that rounds to zero at the digits
// asked for is written without a minus sign ("0.00"), and the signed forms
// write it with a plus sign ("+0.00%"), as they write every value that is not
// negative.

#include <string>

namespace engine::format {

// The shortest text that reads back to exactly the same value ("0.1",
// "1e-05", "-2.5", "inf", "-inf", "nan").
std::string Shortest(double value);
std::string Shortest(float value);

// `digits` (1 ... 17) significant digits in the general form, trailing zeros
// dropped ("9.91538", "1e+03" for 1000 at one digit, "0.0001").
std::string Significant(double value, int digits);

// `decimals` (0 ... 17) digits after the point ("3.14", "-0.50", "0.00").
std::string Fixed(double value, int decimals);

// Fixed with a sign on both sides of zero: "+3.20", "-0.80", "+0.00".
std::string SignedFixed(double value, int decimals);

// A fraction as a signed percentage: 0.0004 -> "+0.04%", -0.012 -> "-1.20%",
// -1e-7 -> "+0.00%".
std::string SignedPercent(double fraction, int decimals = 2);

// achieved / requested - 1, or 0 when nothing was requested.
double Deviation(double achieved, double requested);

}  // namespace engine::format
