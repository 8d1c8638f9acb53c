#pragma once

// The advisor's fixed figures that other parts build their labels from (the
// dialogs, the command line) and that the findings' texts are formatted from:
// each written here once.

#include <array>

namespace advisor {

// How far RS3//RS4 may stray from the one given, +/- fraction, unless freed.
inline constexpr double kRpSpread = 0.25;

// Resistor tolerance grades, +/- fraction, loosest first: the grades parts are
// sold in, from common thick film down to precision thin film.
inline constexpr std::array<double, 7> kToleranceGrades{0.05,   0.02,  0.01,  0.005,
                                                        0.0025, 0.001, 0.0005};

// The sense resistor: its drop at the worst-case bulk current at most this
// share of the float voltage, and its dissipation at most this many watts
// (beyond them the drop eats into the regulation and the part runs hot). The
// advice names the RS that drops the suggested share instead.
inline constexpr double kSenseDropMax = 0.02;
inline constexpr double kSensePowerMax = 2.0;  // W
inline constexpr double kSenseDropSuggested = 0.01;
// A sense resistor rated for this many times its dissipation.
inline constexpr double kSenseRatingMargin = 2.0;

// The divider drains the battery while the charger is off; it should drain no
// faster than the battery discharges itself. Yuasa's NP manual (valve
// regulated lead-acid, "Self discharge") gives about 3 % of capacity a month
// at 20 degC. The drain is also told as the days to lose this share.
inline constexpr double kSelfDischargePerMonth = 0.03;
inline constexpr double kDrainShownShare = 0.10;
inline constexpr double kDaysPerMonth = 30.0;

// How far the float voltage's temperature coefficient may lie from the one
// the battery maker recommends before compensation is advised, V/degC per cell.
inline constexpr double kCoefficientSlack = 0.001;

}  // namespace advisor
