#pragma once

// The standard resistor values offered by the resistor lists, and the fixed
// choice lists (battery voltage, capacity, RSET, RS). Built once by the
// window's load step and never changed.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stdvalues {

// How an entry is held, which decides how it is written as item text.
enum class Kind { Whole, Decimal };

struct Entry {
  double value;  // kOhm for the standard values; the list's own unit otherwise
  Kind kind;
};

// The 58 standard values in index order (kOhm).
std::span<const Entry> StdValues();

// One fixed list: the control it fills and its items in order.
struct FixedList {
  std::string_view control;
  std::span<const Entry> items;
};

inline constexpr std::array<Entry, 5> kBatteryVolts{
    {{6, Kind::Whole}, {12, Kind::Whole}, {24, Kind::Whole}, {48, Kind::Whole}, {76, Kind::Whole}}};
inline constexpr std::array<Entry, 4> kBatteryAmpHours{
    {{6, Kind::Whole}, {12, Kind::Whole}, {24, Kind::Whole}, {48, Kind::Whole}}};
inline constexpr std::array<Entry, 1> kRsetKiloOhms{{{11.5, Kind::Decimal}}};
inline constexpr std::array<Entry, 1> kRsOhms{{{0.1, Kind::Decimal}}};

// The fixed lists in the order the load step fills them. In the header, so
// that the window can check their control names at compile time.
inline constexpr std::array<FixedList, 4> kFixedLists{{
    {"VBatParaCom", kBatteryVolts},
    {"AHBatParaCom", kBatteryAmpHours},
    {"RSETVal", kRsetKiloOhms},
    {"RSVal", kRsOhms},
}};

std::span<const FixedList> FixedLists();

// The item text of an entry, in general form ("1", "4.7", "681", "0.1").
std::string ItemText(const Entry& entry);

// The item texts of a list, in order.
std::vector<std::string> ItemTexts(std::span<const Entry> entries);

}  // namespace stdvalues
