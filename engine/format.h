#pragma once

// Numbers as text for files and for people: the one place that turns a double
// or a single into digits, whatever the locale (the decimal point is always
// '.', the minus sign always '-'). The record's own display patterns stay in
// engine/numeric.h; report, advisor texts and window all format here.
//
// Every text is plain decimal: no exponent, however large or small the value
// (a spreadsheet, a purchasing system and a reader all take "0.000047", not
// all of them "4.7e-05"). A value that is not finite has no digits to show:
// every function writes it as kNone, so "nan" and "inf" never reach a page.
//
// No text shows a negative zero: a value that rounds to zero at the digits
// asked for is written without a minus sign ("0.00"), and the signed forms
// write it with a plus sign ("+0.00%"), as they write every value that is not
// negative.

#include <string>
#include <string_view>

namespace engine::format {

// What stands in for a value that has no finite number.
inline constexpr std::string_view kNone = "—";

// The shortest plain decimal that reads back to exactly the same value
// ("0.1", "0.00001", "-2.5"). The single's form is the shortest that reads
// back as the same single, so 0.1f is "0.1", not its double's 17 digits.
std::string Shortest(double value);
std::string Shortest(float value);

// `digits` (1 ... 17) significant digits, trailing zeros dropped ("9.91538",
// "1000" for 999.96 at four digits, "0.0000471").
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

// A value in the unit people write it in.
struct Scaled {
  double value;
  std::string_view unit;
};

// Resistances of 1000 kΩ and more in MΩ, decided on the value as it is
// shown at `digits` (999.96 kΩ at four digits reads 1000 kΩ, so 1 MΩ).
inline constexpr double kKOhmPerMOhm = 1000;
Scaled InResistanceUnit(double kOhm, int digits);
// Watts below 0.01 in mW, decided likewise; zero stays in W.
inline constexpr double kSmallestWatts = 0.01;
Scaled InPowerUnit(double watts, int digits);

// The value at `digits` significant digits with its unit: "14.53 MΩ",
// "470 kΩ", "0.25 W", "47.1 mW"; kNone alone when it is not finite.
std::string Resistance(double kOhm, int digits);
std::string Power(double watts, int digits);

}  // namespace engine::format
