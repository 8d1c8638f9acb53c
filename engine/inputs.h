#pragma once

// The numbers a user enters besides the percentages, and the twelve inputs a
// saved design keeps. Every write of an entered or loaded number to the
// record happens here, so the record's ranges are checked in one place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "engine/setpoints.h"

namespace engine {

// The twelve inputs of a design, in the order a parameter file keeps them.
struct Inputs {
  float perVch = 0.0f;       // %
  float perVoc = 0.0f;       // %
  float perVf = 0.0f;        // %
  float perItc = 0.0f;       // %
  float perIoct = 0.0f;      // %
  float perIbulk = 0.0f;     // %
  std::int16_t pVRALV = 0;   // V
  std::int16_t pVRALAH = 0;  // Ah
  float pROVC1 = 0.0f;       // kOhm
  float pRSET = 0.0f;        // kOhm
  float pRS = 0.0f;          // Ohm
  float pRP = 0.0f;          // kOhm

  friend bool operator==(const Inputs&, const Inputs&) = default;
};

// One of the twelve inputs: the record's field (and the same field of
// Inputs), its line in a parameter file, its unit, the window control it is
// entered in and its name for people. A field is a single or a whole
// number: exactly one pair of pointers is set.
struct InputField {
  int line;               // 1 ... 12
  std::string_view name;  // the record's field
  std::string_view unit;  // UTF-8
  std::string_view control;
  std::string_view label;  // Chinese, as the window's accessible names say it
  float Inputs::*single;
  float DesignState::*recordSingle;
  std::int16_t Inputs::*whole;
  std::int16_t DesignState::*recordWhole;
};

namespace input_rows {
using I = Inputs;
using S = DesignState;
constexpr InputField Single(int line, std::string_view name, std::string_view unit,
                            std::string_view control, std::string_view label, float I::*field,
                            float S::*record) {
  return {line, name, unit, control, label, field, record, nullptr, nullptr};
}
constexpr InputField Whole(int line, std::string_view name, std::string_view unit,
                           std::string_view control, std::string_view label, std::int16_t I::*field,
                           std::int16_t S::*record) {
  return {line, name, unit, control, label, nullptr, nullptr, field, record};
}
}  // namespace input_rows

// clang-format off
inline constexpr std::array<InputField, 12> kInputFields{{
  input_rows::Single(1,  "perVch",   "%",  "VchInitPer",   "Vch 百分比",      &Inputs::perVch,   &DesignState::perVch),
  input_rows::Single(2,  "perVoc",   "%",  "VocInitPer",   "Voc 百分比",      &Inputs::perVoc,   &DesignState::perVoc),
  input_rows::Single(3,  "perVf",    "%",  "VfInitPer",    "Vf 百分比",       &Inputs::perVf,    &DesignState::perVf),
  input_rows::Single(4,  "perItc",   "%",  "ItcInitPer",   "Itc 百分比",      &Inputs::perItc,   &DesignState::perItc),
  input_rows::Single(5,  "perIoct",  "%",  "IoctInitPer",  "Ioct 百分比",     &Inputs::perIoct,  &DesignState::perIoct),
  input_rows::Single(6,  "perIbulk", "%",  "IbulkInitPer", "Ibulk 百分比",    &Inputs::perIbulk, &DesignState::perIbulk),
  input_rows::Whole (7,  "pVRALV",   "V",  "VBatParaCom",  "电池额定电压",    &Inputs::pVRALV,   &DesignState::pVRALV),
  input_rows::Whole (8,  "pVRALAH",  "Ah", "AHBatParaCom", "电池容量",        &Inputs::pVRALAH,  &DesignState::pVRALAH),
  input_rows::Single(9,  "pROVC1",   "kΩ", "ROVC1Val",     "ROVC1 输入值",    &Inputs::pROVC1,   &DesignState::pROVC1),
  input_rows::Single(10, "pRSET",    "kΩ", "RSETVal",      "RSET 输入值",     &Inputs::pRSET,    &DesignState::pRSET),
  input_rows::Single(11, "pRS",      "Ω",  "RSVal",        "RS 输入值",       &Inputs::pRS,      &DesignState::pRS),
  input_rows::Single(12, "pRP",      "kΩ", "RPVal",        "RS3//RS4 输入值", &Inputs::pRP,      &DesignState::pRP),
}};
// clang-format on

constexpr bool InputLinesInOrder() {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (kInputFields[i].line != static_cast<int>(i) + 1) return false;
    if ((kInputFields[i].single == nullptr) == (kInputFields[i].whole == nullptr)) return false;
  }
  return true;
}
static_assert(InputLinesInOrder(), "kInputFields is indexed by line - 1, one kind per row");

// The window control of an input by its record field; empty for any other field.
constexpr std::string_view ControlOf(float DesignState::*field) {
  for (const InputField& row : kInputFields) {
    if (row.recordSingle == field) return row.control;
  }
  return {};
}
constexpr std::string_view ControlOf(std::int16_t DesignState::*field) {
  for (const InputField& row : kInputFields) {
    if (row.recordWhole == field) return row.control;
  }
  return {};
}

// The entry lists: the battery, the four given resistors, the seven chosen
// standard values.
enum class Input {
  BatteryVoltage,
  BatteryCapacity,
  RP,
  RSET,
  RS,
  ROVC1,
  FRS1,
  FRS2,
  FRS3,
  FRS4,
  FRG1,
  FRG2,
  FROVC2,
};

// How a list reads a text: its leading number (0 when it begins with none),
// or the whole text as one number.
enum class Reading { Lenient, Strict };

// Each entry list, the field it feeds and how it reads a changed text and a
// picked item: the battery lists through the set-point rules, the resistors
// straight into their single field. In the header so that the window can
// check the lists' names at compile time.
struct InputRow {
  Input input;
  std::string_view display;
  float DesignState::*resistor;  // null for the battery
  Reading onChange;
  Reading onPick;
};

// The given resistors and the battery are entered where the table of the
// twelve inputs says; the seven picks only in the final lists. Only the
// battery voltage and the picks read their items strictly: those items are
// plain numbers, and a pick means exactly the number it names.
// clang-format off
inline constexpr std::array<InputRow, 13> kInputs{{
  {Input::BatteryVoltage,  ControlOf(&DesignState::pVRALV),  nullptr,               Reading::Lenient, Reading::Strict},
  {Input::BatteryCapacity, ControlOf(&DesignState::pVRALAH), nullptr,               Reading::Lenient, Reading::Lenient},
  {Input::RP,              ControlOf(&DesignState::pRP),     &DesignState::pRP,     Reading::Lenient, Reading::Lenient},
  {Input::RSET,            ControlOf(&DesignState::pRSET),   &DesignState::pRSET,   Reading::Lenient, Reading::Lenient},
  {Input::RS,              ControlOf(&DesignState::pRS),     &DesignState::pRS,     Reading::Lenient, Reading::Lenient},
  {Input::ROVC1,           ControlOf(&DesignState::pROVC1),  &DesignState::pROVC1,  Reading::Lenient, Reading::Lenient},
  {Input::FRS1,            "RS1FinalVal",                    &DesignState::pFRS1,   Reading::Lenient, Reading::Strict},
  {Input::FRS2,            "RS2FinalVal",                    &DesignState::pFRS2,   Reading::Lenient, Reading::Strict},
  {Input::FRS3,            "RS3FinalVal",                    &DesignState::pFRS3,   Reading::Lenient, Reading::Strict},
  {Input::FRS4,            "RS4FinalVal",                    &DesignState::pFRS4,   Reading::Lenient, Reading::Strict},
  {Input::FRG1,            "RG1FinalVal",                    &DesignState::pFRG1,   Reading::Lenient, Reading::Strict},
  {Input::FRG2,            "RG2FinalVal",                    &DesignState::pFRG2,   Reading::Lenient, Reading::Strict},
  {Input::FROVC2,          "ROVC2FinaVal",                   &DesignState::pFROVC2, Reading::Lenient, Reading::Strict},
}};
// clang-format on

constexpr bool RowsInEnumOrder() {
  for (std::size_t i = 0; i < kInputs.size(); ++i) {
    if (static_cast<std::size_t>(kInputs[i].input) != i) return false;
  }
  return true;
}
static_assert(RowsInEnumOrder(), "kInputs is indexed by Input");

// The list an input is entered in ("VBatParaCom", "RS1FinalVal", ...).
constexpr std::string_view InputDisplay(Input input) {
  return kInputs[static_cast<std::size_t>(input)].display;
}

// Stores an entered number: a battery value as SetBatteryVoltage or
// SetBatteryCapacity does, a resistor rounded to single precision. Empty when
// the record cannot hold the value, and then nothing changes; otherwise the
// displays to refresh (none for a resistor).
std::optional<DisplayUpdates> SetInput(DesignState& state, Input input, double value);

Inputs InputsOf(const DesignState& state);

// Loads a saved design's inputs whole: the twelve fields, then the six
// requested set-points recomputed as battery x percent x scale / 100 (for Itc
// the x 1000 comes before the division, unlike the entry fields). The updates
// show every input in the order a load refreshes the window: each set-point's
// value and percentage (Vch, Vf, Voc, Ioct, Itc, Ibulk), then the battery and
// the four given resistors. When a set-point does not fit in single
// precision nothing is stored and `overflow` names it.
struct LoadOutcome {
  std::optional<Setpoint> overflow;
  DisplayUpdates updates;
};
LoadOutcome LoadInputs(DesignState& state, const Inputs& inputs);

// What happened to an entry control's text.
enum class EntryEvent {
  // The text changed from code, by a paste, or as the user's edit of it
  // ended (Enter, the focus leaving, a command).
  Change,
  // A key of an edit still going on changed it: a percentage is stored as
  // its pattern rounds the text, but the field keeps the text as typed, so
  // the next key lands where the user put it (rewritten at once, "113.7"
  // would become "114" and the next digit would follow the 4).
  Typing,
  // The user picked one of a list's items; the text is that item's.
  Pick,
};

// What an entry control did with a text: the record could not hold its
// number (and nothing changed), or what to show, in order. Showing a
// percentage field's own text runs that field's Change again, nested.
struct Entered {
  bool refused = false;
  DisplayUpdates updates;

  friend bool operator==(const Entered&, const Entered&) = default;
};

// The one router of entry: the window's handlers and a load shown on the
// controls both come through here. A percentage field goes through
// EnterPercent; a list reads the text (full-width forms folded) by its rule
// for the event and stores it through SetInput. Empty when `control` takes
// no entry or a strict reading finds no number: then nothing changes.
std::optional<Entered> Enter(DesignState& state, std::string_view control, std::string_view text,
                             EntryEvent event);

// Shows `updates` on the controls of a freshly opened window, where every
// entry control still holds its initial text: each control whose text
// changes runs its Change at once, nested, through Enter, as the window
// runs it. What a load leaves in the record once a window has shown it: the
// command line imports a file through this and gets the design that "导入"
// gives.
void EnterAsShown(DesignState& state, const DisplayUpdates& updates);

}  // namespace engine
