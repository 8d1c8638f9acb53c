#pragma once

// What each entry control does with its text: which field of the design
// record it feeds, which reading rule it uses on a change of its text and on
// the pick of an item, and which engine operation refreshes the displays.
// Also the order in which an import puts the loaded values on screen.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"

namespace ui::entry {

enum class Reading { Lenient, Strict };

// The six percentage fields: their text is read leniently on every change.
struct PercentField {
  std::string_view control;
  engine::Setpoint setpoint;
};

inline constexpr std::array kPercentFields{
    PercentField{"VchInitPer", engine::Setpoint::Vch},
    PercentField{"VocInitPer", engine::Setpoint::Voc},
    PercentField{"VfInitPer", engine::Setpoint::Vf},
    PercentField{"ItcInitPer", engine::Setpoint::Itc},
    PercentField{"IoctInitPer", engine::Setpoint::Ioct},
    PercentField{"IbulkInitPer", engine::Setpoint::Ibulk},
};

// What a list's number goes into: a battery operation that refreshes the
// set-points, or one resistor field of the record (stored as it reads,
// rounded to single precision, refreshing nothing).
enum class Target { BatteryVoltage, BatteryCapacity, Resistor };

struct List {
  std::string_view control;
  Target target;
  float engine::DesignState::*field;  // for Target::Resistor only
  Reading onChange;
  Reading onPick;
};

using engine::DesignState;
using enum Reading;

// clang-format off
inline constexpr std::array kLists{
  List{"VBatParaCom",  Target::BatteryVoltage,  nullptr,               Lenient, Strict},
  List{"AHBatParaCom", Target::BatteryCapacity, nullptr,               Lenient, Lenient},
  List{"RPVal",        Target::Resistor,        &DesignState::pRP,     Lenient, Lenient},
  List{"RSETVal",      Target::Resistor,        &DesignState::pRSET,   Lenient, Lenient},
  List{"RSVal",        Target::Resistor,        &DesignState::pRS,     Lenient, Lenient},
  List{"ROVC1Val",     Target::Resistor,        &DesignState::pROVC1,  Lenient, Lenient},
  List{"RS1FinalVal",  Target::Resistor,        &DesignState::pFRS1,   Lenient, Strict},
  List{"RS2FinalVal",  Target::Resistor,        &DesignState::pFRS2,   Lenient, Strict},
  List{"RS3FinalVal",  Target::Resistor,        &DesignState::pFRS3,   Lenient, Strict},
  List{"RS4FinalVal",  Target::Resistor,        &DesignState::pFRS4,   Lenient, Strict},
  List{"RG1FinalVal",  Target::Resistor,        &DesignState::pFRG1,   Lenient, Strict},
  List{"RG2FinalVal",  Target::Resistor,        &DesignState::pFRG2,   Lenient, Strict},
  List{"ROVC2FinaVal", Target::Resistor,        &DesignState::pFROVC2, Lenient, Strict},
};
// clang-format on

// The lists filled from the standard value table, in the load step's order;
// the final ones are then disabled and emptied.
inline constexpr std::array<std::string_view, 2> kInputStdLists{"RPVal", "ROVC1Val"};
inline constexpr std::array<std::string_view, 7> kFinalStdLists{
    "RS1FinalVal", "RS2FinalVal", "RS3FinalVal", "RS4FinalVal",
    "RG1FinalVal", "RG2FinalVal", "ROVC2FinaVal"};

// After an import, the texts set in this order; each text set on a field or
// a list runs that control's own change handling, nested, before the next.
enum class Form { OneDecimal, TwoDecimals, Whole, Int16, General };

struct RefreshRow {
  std::string_view control;
  float DesignState::*single;        // the value shown, unless it is an int16
  std::int16_t DesignState::*int16;  // for the battery lists
  Form form;
};

// clang-format off
inline constexpr std::array kImportRefresh{
  RefreshRow{"VchInitVal",   &DesignState::pVch,     nullptr, Form::OneDecimal},
  RefreshRow{"VchInitPer",   &DesignState::perVch,   nullptr, Form::Whole},
  RefreshRow{"VfInitVal",    &DesignState::pVf,      nullptr, Form::OneDecimal},
  RefreshRow{"VfInitPer",    &DesignState::perVf,    nullptr, Form::Whole},
  RefreshRow{"VocInitVal",   &DesignState::pVoc,     nullptr, Form::OneDecimal},
  RefreshRow{"VocInitPer",   &DesignState::perVoc,   nullptr, Form::Whole},
  RefreshRow{"IoctInitVal",  &DesignState::pIoct,    nullptr, Form::TwoDecimals},
  RefreshRow{"IoctInitPer",  &DesignState::perIoct,  nullptr, Form::Whole},
  RefreshRow{"ItcInitVal",   &DesignState::pItc,     nullptr, Form::Whole},
  RefreshRow{"ItcInitPer",   &DesignState::perItc,   nullptr, Form::OneDecimal},
  RefreshRow{"IbulkInitVal", &DesignState::pIbulk,   nullptr, Form::TwoDecimals},
  RefreshRow{"IbulkInitPer", &DesignState::perIbulk, nullptr, Form::Whole},
  RefreshRow{"VBatParaCom",  nullptr, &DesignState::pVRALV,   Form::Int16},
  RefreshRow{"AHBatParaCom", nullptr, &DesignState::pVRALAH,  Form::Int16},
  RefreshRow{"RSETVal",      &DesignState::pRSET,    nullptr, Form::General},
  RefreshRow{"ROVC1Val",     &DesignState::pROVC1,   nullptr, Form::General},
  RefreshRow{"RSVal",        &DesignState::pRS,      nullptr, Form::General},
  RefreshRow{"RPVal",        &DesignState::pRP,      nullptr, Form::General},
};
// clang-format on

}  // namespace ui::entry
