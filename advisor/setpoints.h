#pragma once

// The six set-points as every judgement, the report and the charts name them:
// one row each, in the order of the sensitivity table's rows (Vch, Voc, Vf,
// Itc, Ioct, Ibulk), with the unit, the allowance, the worst-case band, the
// yield's share, the battery window (none for the currents) and the
// significant digits a value is shown with.

#include <array>
#include <cstddef>
#include <string_view>

#include "advisor/advisor.h"

namespace advisor {

struct SetpointRow {
  std::string_view name;  // "Vch" ...
  std::string_view unit;  // "V", "mA" or "A"
  double Allowances::*allowance;
  Band WorstCase::*band;
  double Yield::*share;
  Window ChemistryData::*window;  // null for the currents
  int digits;                     // significant digits for people
  bool voltage;                   // set by the divider RS1 ... RS4
};

// Enough digits to tell a 0.1 % error apart, few enough that a single never
// shows its binary tail (93.99999).
inline constexpr int kSetpointDigits = 4;

enum SetpointIndex : std::size_t { kVch, kVoc, kVf, kItc, kIoct, kIbulk };

// clang-format off
inline constexpr std::array<SetpointRow, 6> kSetpointRows{{
  {"Vch",   "V",  &Allowances::vch,   &WorstCase::vch,   &Yield::vch,   &ChemistryData::chargeEnableCell, kSetpointDigits, true},
  {"Voc",   "V",  &Allowances::voc,   &WorstCase::voc,   &Yield::voc,   &ChemistryData::overchargeCell,   kSetpointDigits, true},
  {"Vf",    "V",  &Allowances::vf,    &WorstCase::vf,    &Yield::vf,    &ChemistryData::floatCell,        kSetpointDigits, true},
  {"Itc",   "mA", &Allowances::itc,   &WorstCase::itc,   &Yield::itc,   nullptr,                          kSetpointDigits, false},
  {"Ioct",  "A",  &Allowances::ioct,  &WorstCase::ioct,  &Yield::ioct,  nullptr,                          kSetpointDigits, false},
  {"Ibulk", "A",  &Allowances::ibulk, &WorstCase::ibulk, &Yield::ibulk, nullptr,                          kSetpointDigits, false},
}};
// clang-format on

// Window edges and per-cell values are told to the millivolt: 2.175–2.225.
inline constexpr int kPerCellDecimals = 3;

}  // namespace advisor
