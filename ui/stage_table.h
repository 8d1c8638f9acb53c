#pragma once

// The two workflow stages as one table: for every control a stage touches,
// whether it is enabled and, for a result label, whether it paints its own
// back (opaque) or lets the frame show through (transparent). Each
// transition applies its whole column; nothing else changes with the stage.
// "保存" enters FinalStage disabled and is enabled by each successful
// back-calculation, outside this table.

#include <array>
#include <string_view>

#include "ui/layout_table.h"

namespace ui::stages {

enum class Stage { Init, Final };

enum class Back { Untouched, Opaque, Transparent };

struct State {
  bool enabled;
  Back back;
};

struct Row {
  std::string_view control;
  State init;
  State final;
};

inline constexpr State kOn{true, Back::Untouched};
inline constexpr State kOff{false, Back::Untouched};
inline constexpr State kOpaque{true, Back::Opaque};
inline constexpr State kClear{true, Back::Transparent};
inline constexpr State kOffOpaque{false, Back::Opaque};

// clang-format off
inline constexpr std::array kRows{
  //  control           InitStage  FinalStage
  Row{"Calculate",      kOn,       kOff},
  Row{"ImportInit",     kOn,       kOff},
  Row{"Adjust",         kOff,      kOn},
  Row{"Reverse",        kOff,      kOn},
  Row{"SaveFinal",      kOff,      kOff},
  Row{"VBatParaCom",    kOn,       kOff},
  Row{"AHBatParaCom",   kOn,       kOff},
  Row{"RSETVal",        kOn,       kOff},
  Row{"RSVal",          kOn,       kOff},
  Row{"RPVal",          kOn,       kOff},
  Row{"ROVC1Val",       kOn,       kOff},
  Row{"VchInitPer",     kOn,       kOff},
  Row{"VocInitPer",     kOn,       kOff},
  Row{"VfInitPer",      kOn,       kOff},
  Row{"ItcInitPer",     kOn,       kOff},
  Row{"IoctInitPer",    kOn,       kOff},
  Row{"IbulkInitPer",   kOn,       kOff},
  Row{"RS1FinalVal",    kOff,      kOn},
  Row{"RS2FinalVal",    kOff,      kOn},
  Row{"RS3FinalVal",    kOff,      kOn},
  Row{"RS4FinalVal",    kOff,      kOn},
  Row{"RG1FinalVal",    kOff,      kOn},
  Row{"RG2FinalVal",    kOff,      kOn},
  Row{"ROVC2FinaVal",   kOff,      kOn},
  Row{"RHVal",          kOpaque,   kClear},
  Row{"VchInitVal",     kOpaque,   kClear},
  Row{"VocInitVal",     kOpaque,   kClear},
  Row{"VfInitVal",      kOpaque,   kClear},
  Row{"ItcInitVal",     kOpaque,   kClear},
  Row{"IoctInitVal",    kOpaque,   kClear},
  Row{"IbulkInitVal",   kOpaque,   kClear},
  Row{"RHFinalVal",     kClear,    kOpaque},
  Row{"RPFinalVal",     kClear,    kOffOpaque},
  Row{"VchFinalPer",    kClear,    kOpaque},
  Row{"VocFinalPer",    kClear,    kOpaque},
  Row{"VfFinalPer",     kClear,    kOpaque},
  Row{"ItcFinalPer",    kClear,    kOpaque},
  Row{"IoctFinalPer",   kClear,    kOpaque},
  Row{"IbulkFinalPer",  kClear,    kOpaque},
  Row{"VchFinalVal",    kClear,    kOpaque},
  Row{"VocFinalVal",    kClear,    kOpaque},
  Row{"VfFinalVal",     kClear,    kOpaque},
  Row{"ItcFinalVal",    kClear,    kOpaque},
  Row{"IoctFinalVal",   kClear,    kOpaque},
  Row{"IbulkFinalVal",  kClear,    kOpaque},
};
// clang-format on

// In FinalStage, Tab visits the picks in the order a user makes them, then
// "反推"; InitStage keeps the layout's reading order.
inline constexpr std::array<std::string_view, 8> kFinalTabOrder{
    "RS1FinalVal", "RS2FinalVal", "RS3FinalVal",  "RS4FinalVal",
    "RG1FinalVal", "RG2FinalVal", "ROVC2FinaVal", "Reverse"};

// The one control a successful back-calculation enables.
inline constexpr std::string_view kSaveCommand = "SaveFinal";
// The back-calculation's own button, enabled in FinalStage only.
inline constexpr std::string_view kReverseCommand = "Reverse";

// A row that sets a back names a result label; any other row a control
// that can be entered or pressed.
constexpr bool RowsOfTheirKind() {
  for (const Row& r : kRows) {
    const bool back = r.init.back != Back::Untouched || r.final.back != Back::Untouched;
    const bool fits = back ? layout::IsOneOf(r.control, layout::kResultLabel)
                           : layout::IsOneOf(r.control, layout::kEnterable);
    if (!fits) return false;
  }
  return true;
}
static_assert(RowsOfTheirKind(), "a stage row names no control of its kind");
static_assert(layout::AllAre(kFinalTabOrder, layout::kItself, layout::kEnterable),
              "the final tab order names a control that takes no focus");
static_assert(layout::IsOneOf(kSaveCommand, layout::kHighlightButton),
              "the save command is no button");
static_assert(layout::IsOneOf(kReverseCommand, layout::kCommandButton),
              "the back-calculation command is no button");

}  // namespace ui::stages
