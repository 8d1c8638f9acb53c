#pragma once

// The advisor's fixed figures that other parts build their labels from (the
// dialogs, the command line) and that the findings' texts are formatted from:
// each written here once.

#include <array>
#include <cstddef>
#include <string_view>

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
// Beyond these the sense resistor is a fault, not a compromise: a tenth of
// the float voltage lost across it, or the heat of a power resistor.
inline constexpr double kSenseDropError = 0.10;
inline constexpr double kSensePowerError = 10.0;  // W
// A sense resistor rated for this many times its dissipation.
inline constexpr double kSenseRatingMargin = 2.0;

// The divider drains the battery while the charger is off; it should drain no
// faster than the battery discharges itself. Yuasa's NP manual (valve
// regulated lead-acid, "Self discharge") gives about 3 % of capacity a month
// at 20 degC. The drain is also told as the days to lose this share.
inline constexpr double kSelfDischargePerMonth = 0.03;
inline constexpr double kDrainShownShare = 0.10;
inline constexpr double kDaysPerMonth = 30.0;

// The temperature the requests, the chemistry's windows and every figure but
// the temperature table hold at, degC: the reference's 2.3 V is given there.
inline constexpr double kBasisCelsius = 25;

// The packages a divider resistor may come in, smallest first: rated power at
// 70 degC and limiting element (working) voltage, from Yageo's data sheet
// "General Purpose Chip Resistors, RC_L series" (thick film, 5 %/1 %).
struct Package {
  std::string_view name;
  double watts;  // W
  double volts;  // V
};
inline constexpr std::array<Package, 4> kPackages{{
    {"0603", 0.1, 75},
    {"0805", 0.125, 150},
    {"1206", 0.25, 200},
    {"2512", 1.0, 200},
}};
// A part may dissipate at most this share of its rating, so that it runs cool
// enough for its tolerance to hold: rated power / 2.
inline constexpr double kPackagePowerMargin = 2.0;

// The smallest package that carries `watts` (times the margin) at `volts`;
// nullptr where none does, or where the load is not a finite number.
constexpr const Package* SmallestPackage(double watts, double volts) {
  for (const Package& p : kPackages) {
    if (watts * kPackagePowerMargin <= p.watts && volts <= p.volts) return &p;
  }
  return nullptr;
}

// An achieved set-point this many times its allowance off its request is an
// error: the charger would not do what was asked of it.
inline constexpr double kAccuracyErrorFactor = 4.0;

// A per-cell voltage this far outside its window, V per cell, is an error:
// 50 mV per cell is as wide as a whole VRLA float window.
inline constexpr double kCellErrorVolts = 0.05;

// A worst-case band that leaves its window while at least this share of the
// boards lands inside is told as a hint, else as a warning.
inline constexpr double kBandYieldHint = 0.99;

// Boards drawn for the yield by default.
inline constexpr std::size_t kYieldDraws = 100000;

// How far the float voltage's temperature coefficient may lie from the one
// the battery maker recommends before compensation is advised, V/degC per cell.
inline constexpr double kCoefficientSlack = 0.001;

}  // namespace advisor
