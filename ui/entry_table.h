#pragma once

// What each entry list does with its text: the input of the record it feeds,
// the reading rule it uses on a change of its text and on the pick of an
// item, and what its tooltip says when the record cannot hold the number.
// The six percentage fields are the engine's set-points (engine::kSetpoints
// with engine::PercentDisplay); they are read leniently on every change.

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/inputs.h"
#include "stdvalues/std_values.h"
#include "ui/layout_table.h"
#include "ui/stage_table.h"

namespace ui::entry {

enum class Reading { Lenient, Strict };

// Why an entry was not taken, shown as the marked control's tooltip.
inline constexpr std::string_view kBatteryOutOfRange =
    "此数值超出 -32768 到 32767 的范围，未被采用；请输入较小的数值。";
// A percentage or a resistor that single precision cannot hold, or whose
// set-point it cannot hold.
inline constexpr std::string_view kTooLarge = "数值太大，无法使用";
inline constexpr std::string_view kPercentOutOfRange = kTooLarge;
inline constexpr std::string_view kResistorOutOfRange = kTooLarge;

// A number typed up to its decimal point ("85.", "0.", "-."), in a text
// already folded to ASCII: it reads as the number before the point and is
// stored so, but keeps its text until the next keystroke. Rewritten to its
// pattern at once, the point would vanish and the next digit land behind
// the number (85.5 typed key by key would give 855).
constexpr bool IsUnfinishedNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i + 1 == text.size() && text[i] == '.';
}

struct List {
  engine::Input input;
  Reading onChange;
  Reading onPick;
  std::string_view rejected;
};

using engine::Input;
using enum Reading;
constexpr std::string_view kBattery = kBatteryOutOfRange;
constexpr std::string_view kResistor = kResistorOutOfRange;

// clang-format off
inline constexpr std::array kLists{
  List{Input::BatteryVoltage,  Lenient, Strict,  kBattery},
  List{Input::BatteryCapacity, Lenient, Lenient, kBattery},
  List{Input::RP,              Lenient, Lenient, kResistor},
  List{Input::RSET,            Lenient, Lenient, kResistor},
  List{Input::RS,              Lenient, Lenient, kResistor},
  List{Input::ROVC1,           Lenient, Lenient, kResistor},
  List{Input::FRS1,            Lenient, Strict,  kResistor},
  List{Input::FRS2,            Lenient, Strict,  kResistor},
  List{Input::FRS3,            Lenient, Strict,  kResistor},
  List{Input::FRS4,            Lenient, Strict,  kResistor},
  List{Input::FRG1,            Lenient, Strict,  kResistor},
  List{Input::FRG2,            Lenient, Strict,  kResistor},
  List{Input::FROVC2,          Lenient, Strict,  kResistor},
};
// clang-format on

static_assert(layout::AllAre(
                  stdvalues::kFixedLists, [](const stdvalues::FixedList& f) { return f.control; },
                  layout::kEntryList),
              "a fixed list names no list of the layout");

// Every list of the layout is a fixed list or takes the standard values;
// the final ones are those FinalStage opens and InitStage closes, filled in
// the stage table's order, then disabled and emptied by the load step.
constexpr bool IsFixedList(std::string_view name) {
  for (const stdvalues::FixedList& f : stdvalues::kFixedLists) {
    if (f.control == name) return true;
  }
  return false;
}
constexpr bool OpensInFinal(const stages::Row& r) {
  return layout::IsOneOf(r.control, layout::kEntryList) && !r.init.enabled && r.final.enabled;
}
constexpr bool IsFinalList(std::string_view name) {
  for (const stages::Row& r : stages::kRows) {
    if (r.control == name && OpensInFinal(r)) return true;
  }
  return false;
}
constexpr bool IsInputStdList(const layout::Control& c) {
  return c.kind == layout::Kind::List && !IsFixedList(c.name) && !IsFinalList(c.name);
}
inline constexpr auto kRowControl = [](const stages::Row& r) { return r.control; };
inline constexpr auto kControlName = [](const layout::Control& c) { return c.name; };

// The lists filled from the standard value table, in the load step's order.
inline constexpr auto kInputStdLists =
    layout::Select<layout::Count(layout::kControls, IsInputStdList)>(layout::kControls,
                                                                     IsInputStdList, kControlName);
inline constexpr auto kFinalStdLists = layout::Select<layout::Count(stages::kRows, OpensInFinal)>(
    stages::kRows, OpensInFinal, kRowControl);

}  // namespace ui::entry
