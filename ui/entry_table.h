#pragma once

// The entry lists and what each one's tooltip says when the record cannot
// hold the number typed or picked; how each reads its text is the engine's
// (engine::kInputs). The six percentage fields are the engine's set-points
// (engine::kSetpoints with engine::PercentDisplay).

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/inputs.h"
#include "stdvalues/std_values.h"
#include "ui/layout_table.h"
#include "ui/stage_table.h"

namespace ui::entry {

// Why an entry was not taken, shown as the marked control's tooltip.
inline constexpr std::string_view kBatteryOutOfRange =
    "此数值超出 -32768 到 32767 的范围，未被采用；请输入较小的数值。";
// A percentage or a resistor that single precision cannot hold, or whose
// set-point it cannot hold.
inline constexpr std::string_view kTooLarge = "数值太大，无法使用";
inline constexpr std::string_view kPercentOutOfRange = kTooLarge;
inline constexpr std::string_view kResistorOutOfRange = kTooLarge;

struct List {
  engine::Input input;
  std::string_view rejected;
};

using engine::Input;
constexpr std::string_view kBattery = kBatteryOutOfRange;
constexpr std::string_view kResistor = kResistorOutOfRange;

// clang-format off
inline constexpr std::array kLists{
  List{Input::BatteryVoltage,  kBattery},
  List{Input::BatteryCapacity, kBattery},
  List{Input::RP,              kResistor},
  List{Input::RSET,            kResistor},
  List{Input::RS,              kResistor},
  List{Input::ROVC1,           kResistor},
  List{Input::FRS1,            kResistor},
  List{Input::FRS2,            kResistor},
  List{Input::FRS3,            kResistor},
  List{Input::FRS4,            kResistor},
  List{Input::FRG1,            kResistor},
  List{Input::FRG2,            kResistor},
  List{Input::FROVC2,          kResistor},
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
