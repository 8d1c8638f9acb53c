#pragma once

// Every control of the main window, in one table: name, kind, parent frame,
// position and size in pixels of the 96-dpi layout (relative to the client
// area, or to the frame for a control inside one), caption or initial text,
// and, for the controls a screen reader must name, an accessible name.
// The rows run in reading order (left column, middle, right; top to bottom),
// which is also the order the Tab key follows; a frame comes before its
// children.

#include <array>
#include <cstddef>
#include <string_view>

#include "appinfo/app_info.h"

namespace ui::layout {

enum class Kind {
  Picture,  // the background picture, beneath everything
  Banner,   // the title on the picture
  VerticalLine,
  HorizontalLine,
  Frame,            // group box with its caption in the top edge
  QuantityName,     // Vch, Voc ... in the set-point frames
  ResistorName,     // RS1, ROVC1 ...
  Unit,             // centred unit label
  UnitLeft,         // left-aligned unit label
  Result,           // result label, left-aligned
  Entry,            // single-line text field
  List,             // editable drop-down list
  RedButton,        // 计算, 调整, 反推
  HighlightButton,  // 导入, 保存
};

struct Control {
  std::string_view name;
  Kind kind;
  std::string_view parent;  // empty: the client area
  int x, y, width, height;
  std::string_view caption;
  std::string_view accessibleName;
};

inline constexpr std::string_view kInitialText = "输入";

using enum Kind;

// clang-format off
inline constexpr std::array kControls{
  // Window level.
  Control{"Image1",       Picture,        "", 0,   0,   882, 709, "", ""},
  Control{"Label19",      Banner,         "", 248, 24,  343, 47,  "UC3909充电参数设计", ""},
  Control{"Line1",        VerticalLine,   "", 200, 80,  1,   553, "", ""},
  Control{"Line2",        VerticalLine,   "", 488, 80,  1,   553, "", ""},
  Control{"Line3",        HorizontalLine, "", 32,  352, 761, 1,   "", ""},

  // Left column.
  Control{"Frame1",       Frame, "", 32, 88,  145, 89, "电池参数", ""},
  Control{"VBatParaCom",  List,  "Frame1", 8,   24, 97, 27, kInitialText, "电池额定电压"},
  Control{"UNIT(2)",      Unit,  "Frame1", 104, 24, 25, 25, "V", ""},
  Control{"AHBatParaCom", List,  "Frame1", 8,   56, 97, 27, kInitialText, "电池容量"},
  Control{"UNIT(3)",      Unit,  "Frame1", 104, 56, 25, 25, "Ah", ""},
  Control{"Frame8",       Frame, "", 32, 192, 145, 65, "RSET", ""},
  Control{"RSETVal",      List,  "Frame8", 8,   24, 97, 27, kInitialText, "RSET 输入值"},
  Control{"Label6(10)",   Unit,  "Frame8", 104, 24, 17, 25, "k", ""},
  Control{"Frame9",       Frame, "", 32, 272, 145, 65, "RS", ""},
  Control{"RSVal",        List,  "Frame9", 8,   24, 97, 27, kInitialText, "RS 输入值"},
  Control{"Label6(11)",   Unit,  "Frame9", 104, 24, 25, 25, "Ω", ""},
  Control{"Calculate",    RedButton, "", 64, 376, 81, 49, "计算", ""},
  Control{"Adjust",       RedButton, "", 64, 472, 81, 49, "调整", ""},
  Control{"Reverse",      RedButton, "", 64, 568, 81, 49, "反推", ""},

  // Middle column, requested set-points.
  Control{"CharParaInit", Frame, "", 216, 88, 249, 257, "充电参数（初始）", ""},
  Control{"ImportInit",   HighlightButton, "CharParaInit", 104, 32, 57, 29, "导入", ""},
  Control{"VchInit",      QuantityName, "CharParaInit", 8,   64,  57, 25, "Vch", ""},
  Control{"VchInitPer",   Entry,        "CharParaInit", 64,  64,  57, 25, kInitialText, "Vch 百分比"},
  Control{"UNIT(1)",      Unit,         "CharParaInit", 120, 64,  41, 25, "%V=", ""},
  Control{"VchInitVal",   Result,       "CharParaInit", 160, 64,  49, 25, "", "Vch 初始值"},
  Control{"UNIT(10)",     Unit,         "CharParaInit", 208, 64,  25, 25, "V", ""},
  Control{"VocInit",      QuantityName, "CharParaInit", 8,   96,  57, 25, "Voc", ""},
  Control{"VocInitPer",   Entry,        "CharParaInit", 64,  96,  57, 25, kInitialText, "Voc 百分比"},
  Control{"UNIT(5)",      Unit,         "CharParaInit", 120, 96,  41, 25, "%V=", ""},
  Control{"VocInitVal",   Result,       "CharParaInit", 160, 96,  49, 25, "", "Voc 初始值"},
  Control{"UNIT(11)",     Unit,         "CharParaInit", 208, 96,  25, 25, "V", ""},
  Control{"VfInit",       QuantityName, "CharParaInit", 8,   128, 57, 25, "Vf", ""},
  Control{"VfInitPer",    Entry,        "CharParaInit", 64,  128, 57, 25, kInitialText, "Vf 百分比"},
  Control{"UNIT(6)",      Unit,         "CharParaInit", 120, 128, 41, 25, "%V=", ""},
  Control{"VfInitVal",    Result,       "CharParaInit", 160, 128, 49, 25, "", "Vf 初始值"},
  Control{"UNIT(12)",     Unit,         "CharParaInit", 208, 128, 25, 25, "V", ""},
  Control{"ItcInit",      QuantityName, "CharParaInit", 8,   160, 57, 25, "Itc", ""},
  Control{"ItcInitPer",   Entry,        "CharParaInit", 64,  160, 57, 25, kInitialText, "Itc 百分比"},
  Control{"UNIT(7)",      Unit,         "CharParaInit", 120, 160, 41, 25, "%C=", ""},
  Control{"ItcInitVal",   Result,       "CharParaInit", 160, 160, 49, 25, "", "Itc 初始值"},
  Control{"UNIT(13)",     Unit,         "CharParaInit", 208, 160, 25, 25, "mA", ""},
  Control{"IoctInit",     QuantityName, "CharParaInit", 8,   192, 57, 25, "Ioct", ""},
  Control{"IoctInitPer",  Entry,        "CharParaInit", 64,  192, 57, 25, kInitialText, "Ioct 百分比"},
  Control{"UNIT(8)",      Unit,         "CharParaInit", 120, 192, 41, 25, "%C=", ""},
  Control{"IoctInitVal",  Result,       "CharParaInit", 160, 192, 49, 25, "", "Ioct 初始值"},
  Control{"UNIT(14)",     Unit,         "CharParaInit", 208, 192, 25, 25, "A", ""},
  Control{"IbulkInit",    QuantityName, "CharParaInit", 8,   224, 57, 25, "Ibulk", ""},
  Control{"IbulkInitPer", Entry,        "CharParaInit", 64,  224, 57, 25, kInitialText, "Ibulk 百分比"},
  Control{"UNIT(9)",      Unit,         "CharParaInit", 120, 224, 41, 25, "%C=", ""},
  Control{"IbulkInitVal", Result,       "CharParaInit", 160, 224, 49, 25, "", "Ibulk 初始值"},
  Control{"UNIT(15)",     Unit,         "CharParaInit", 208, 224, 25, 25, "A", ""},

  // Middle column, achieved set-points.
  Control{"CharParaFina", Frame, "", 216, 368, 249, 257, "充电参数（最终）", ""},
  Control{"SaveFinal",     HighlightButton, "CharParaFina", 104, 32, 57, 29, "保存", ""},
  Control{"VchFinal",      QuantityName, "CharParaFina", 8,   64,  57, 25, "Vch", ""},
  Control{"VchFinalPer",   Result,       "CharParaFina", 64,  64,  57, 25, "", "Vch 最终百分比"},
  Control{"UNIT(27)",      Unit,         "CharParaFina", 120, 64,  41, 25, "%V=", ""},
  Control{"VchFinalVal",   Result,       "CharParaFina", 160, 64,  49, 25, "", "Vch 最终值"},
  Control{"UNIT(21)",      Unit,         "CharParaFina", 208, 64,  25, 25, "V", ""},
  Control{"VocFinal",      QuantityName, "CharParaFina", 8,   96,  57, 25, "Voc", ""},
  Control{"VocFinalPer",   Result,       "CharParaFina", 64,  96,  57, 25, "", "Voc 最终百分比"},
  Control{"UNIT(26)",      Unit,         "CharParaFina", 120, 96,  41, 25, "%V=", ""},
  Control{"VocFinalVal",   Result,       "CharParaFina", 160, 96,  49, 25, "", "Voc 最终值"},
  Control{"UNIT(20)",      Unit,         "CharParaFina", 208, 96,  25, 25, "V", ""},
  Control{"VfFinal",       QuantityName, "CharParaFina", 8,   128, 57, 25, "Vf", ""},
  Control{"VfFinalPer",    Result,       "CharParaFina", 64,  128, 57, 25, "", "Vf 最终百分比"},
  Control{"UNIT(25)",      Unit,         "CharParaFina", 120, 128, 41, 25, "%V=", ""},
  Control{"VfFinalVal",    Result,       "CharParaFina", 160, 128, 49, 25, "", "Vf 最终值"},
  Control{"UNIT(19)",      Unit,         "CharParaFina", 208, 128, 25, 25, "V", ""},
  Control{"ItcFinal",      QuantityName, "CharParaFina", 8,   160, 57, 25, "Itc", ""},
  Control{"ItcFinalPer",   Result,       "CharParaFina", 64,  160, 57, 25, "", "Itc 最终百分比"},
  Control{"UNIT(24)",      Unit,         "CharParaFina", 120, 160, 41, 25, "%C=", ""},
  Control{"ItcFinalVal",   Result,       "CharParaFina", 160, 160, 49, 25, "", "Itc 最终值"},
  Control{"UNIT(18)",      Unit,         "CharParaFina", 208, 160, 25, 25, "mA", ""},
  Control{"IoctFinal",     QuantityName, "CharParaFina", 8,   192, 57, 25, "Ioct", ""},
  Control{"IoctFinalPer",  Result,       "CharParaFina", 64,  192, 57, 25, "", "Ioct 最终百分比"},
  Control{"UNIT(23)",      Unit,         "CharParaFina", 120, 192, 41, 25, "%C=", ""},
  Control{"IoctFinalVal",  Result,       "CharParaFina", 160, 192, 49, 25, "", "Ioct 最终值"},
  Control{"UNIT(17)",      Unit,         "CharParaFina", 208, 192, 25, 25, "A", ""},
  Control{"IbulkFinal",    QuantityName, "CharParaFina", 8,   224, 57, 25, "Ibulk", ""},
  Control{"IbulkFinalPer", Result,       "CharParaFina", 64,  224, 57, 25, "", "Ibulk 最终百分比"},
  Control{"UNIT(22)",      Unit,         "CharParaFina", 120, 224, 41, 25, "%C=", ""},
  Control{"IbulkFinalVal", Result,       "CharParaFina", 160, 224, 49, 25, "", "Ibulk 最终值"},
  Control{"UNIT(16)",      Unit,         "CharParaFina", 208, 224, 25, 25, "A", ""},

  // Right column.
  Control{"Frame3",       Frame,  "", 504, 88, 289, 65, "RS3//RS4", ""},
  Control{"RPVal",        List,   "Frame3", 8,   24, 105, 27, kInitialText, "RS3//RS4 输入值"},
  Control{"Label6(0)",    Unit,   "Frame3", 112, 24, 17,  25, "k", ""},
  Control{"RPFinalVal",   Result, "Frame3", 168, 24, 89,  25, " ", "RS3//RS4 最终值"},
  Control{"Label6(20)",   Unit,   "Frame3", 256, 24, 17,  25, "k", ""},
  Control{"Frame4",       Frame,  "", 504, 168, 289, 65, "RS1+RS2", ""},
  Control{"RHVal",        Result, "Frame4", 8,   24, 89, 25, " ", "RS1+RS2 计算值"},
  Control{"Label6(9)",    Unit,   "Frame4", 96,  24, 17, 25, "k", ""},
  Control{"RHFinalVal",   Result, "Frame4", 168, 24, 89, 25, " ", "RS1+RS2 最终值"},
  Control{"Label6(19)",   Unit,   "Frame4", 256, 24, 17, 25, "k", ""},
  Control{"Frame7",       Frame,        "", 504, 256, 289, 89, "ROVCn", ""},
  Control{"Label4(4)",    ResistorName, "Frame7", 8,   24, 65, 25, "ROVC1", ""},
  Control{"ROVC1Val",     List,         "Frame7", 80,  24, 89, 27, kInitialText, "ROVC1 输入值"},
  Control{"Label6(7)",    UnitLeft,     "Frame7", 168, 24, 17, 25, "k", ""},
  Control{"Label4(3)",    ResistorName, "Frame7", 8,   56, 65, 25, "ROVC2", ""},
  Control{"ROVC2Val",     Result,       "Frame7", 80,  56, 65, 25, " ", "ROVC2 计算值"},
  Control{"Label6(8)",    UnitLeft,     "Frame7", 144, 56, 17, 25, "k", ""},
  Control{"ROVC2FinaVal", List,         "Frame7", 168, 56, 89, 27, kInitialText, "ROVC2 选定值"},
  Control{"Label6(18)",   UnitLeft,     "Frame7", 256, 56, 17, 25, "k", ""},
  Control{"Frame5",       Frame,        "", 504, 368, 289, 161, "RSn", ""},
  Control{"RS1Final",     ResistorName, "Frame5", 8,   24,  49, 25, "RS1", ""},
  Control{"RS1Val",       Result,       "Frame5", 64,  24,  65, 25, "", "RS1 计算值"},
  Control{"Label6(1)",    Unit,         "Frame5", 128, 24,  17, 25, "k", ""},
  Control{"RS1FinalVal",  List,         "Frame5", 168, 24,  89, 27, kInitialText, "RS1 选定值"},
  Control{"Label6(12)",   Unit,         "Frame5", 256, 24,  17, 25, "k", ""},
  Control{"RS2Final",     ResistorName, "Frame5", 8,   56,  49, 25, "RS2", ""},
  Control{"RS2Val",       Result,       "Frame5", 64,  56,  65, 25, " ", "RS2 计算值"},
  Control{"Label6(2)",    Unit,         "Frame5", 128, 56,  17, 25, "k", ""},
  Control{"RS2FinalVal",  List,         "Frame5", 168, 56,  89, 27, kInitialText, "RS2 选定值"},
  Control{"Label6(13)",   Unit,         "Frame5", 256, 56,  17, 25, "k", ""},
  Control{"RS3Final",     ResistorName, "Frame5", 8,   88,  49, 25, "RS3", ""},
  Control{"RS3Val",       Result,       "Frame5", 64,  88,  65, 25, " ", "RS3 计算值"},
  Control{"Label6(3)",    Unit,         "Frame5", 128, 88,  17, 25, "k", ""},
  Control{"RS3FinalVal",  List,         "Frame5", 168, 88,  89, 27, kInitialText, "RS3 选定值"},
  Control{"Label6(14)",   Unit,         "Frame5", 256, 88,  17, 25, "k", ""},
  Control{"RS4Final",     ResistorName, "Frame5", 8,   120, 49, 25, "RS4", ""},
  Control{"RS4Val",       Result,       "Frame5", 64,  120, 65, 25, " ", "RS4 计算值"},
  Control{"Label6(4)",    Unit,         "Frame5", 128, 120, 17, 25, "k", ""},
  Control{"RS4FinalVal",  List,         "Frame5", 168, 120, 89, 27, kInitialText, "RS4 选定值"},
  Control{"Label6(15)",   Unit,         "Frame5", 256, 120, 17, 25, "k", ""},
  Control{"Frame6",       Frame,        "", 504, 528, 289, 97, "RGn", ""},
  Control{"RG1Final",     ResistorName, "Frame6", 8,   24,  49, 25, "RG1", ""},
  Control{"RG1Val",       Result,       "Frame6", 64,  24,  65, 25, " ", "RG1 计算值"},
  Control{"Label6(5)",    Unit,         "Frame6", 128, 24,  17, 25, "k", ""},
  Control{"RG1FinalVal",  List,         "Frame6", 168, 24,  89, 27, kInitialText, "RG1 选定值"},
  Control{"Label6(17)",   Unit,         "Frame6", 256, 24,  17, 25, "k", ""},
  Control{"RG2Final",     ResistorName, "Frame6", 8,   56,  49, 25, "RG2", ""},
  Control{"RG2Val",       Result,       "Frame6", 64,  56,  65, 25, " ", "RG2 计算值"},
  Control{"Label6(6)",    Unit,         "Frame6", 128, 56,  17, 25, "k", ""},
  Control{"RG2FinalVal",  List,         "Frame6", 168, 56,  89, 27, kInitialText, "RG2 选定值"},
  Control{"Label6(16)",   Unit,         "Frame6", 256, 56,  17, 25, "k", ""},
};
// clang-format on

// ---- names checked by the compiler ---------------------------------------
// Tables elsewhere name controls by string; each static_asserts that every
// name is a row here of the kind it needs, so a misspelt name fails the
// build instead of a user's click.

// The row of a name, or kNoControl. An index, not a pointer: under GCC's
// sanitizers a pointer into the table no longer compares in a constant
// expression.
inline constexpr std::size_t kNoControl = kControls.size();
constexpr std::size_t IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].name == name) return i;
  }
  return kNoControl;
}

template <std::size_t N>
constexpr bool IsOneOf(std::string_view name, const std::array<Kind, N>& kinds) {
  const std::size_t row = IndexOf(name);
  if (row == kNoControl) return false;
  for (Kind k : kinds) {
    if (kControls[row].kind == k) return true;
  }
  return false;
}

// Whether every name a table gives (through `name`) passes IsOneOf.
template <typename Table, typename NameOf, std::size_t N>
constexpr bool AllAre(const Table& table, NameOf name, const std::array<Kind, N>& kinds) {
  for (const auto& row : table) {
    if (!IsOneOf(name(row), kinds)) return false;
  }
  return true;
}
inline constexpr auto kItself = [](std::string_view name) { return name; };

// The kinds a name may stand for.
inline constexpr std::array kResultLabel{Result};
inline constexpr std::array kEntryField{Entry};
inline constexpr std::array kEntryList{List};
inline constexpr std::array kCommandButton{RedButton, HighlightButton};
inline constexpr std::array kHighlightButton{HighlightButton};
inline constexpr std::array kEnterable{Entry, List, RedButton, HighlightButton};  // takes focus

// The names of the rows `keep` accepts, in the table's order.
template <std::size_t N, typename Table, typename Keep, typename NameOf>
constexpr std::array<std::string_view, N> Select(const Table& table, Keep keep, NameOf name) {
  std::array<std::string_view, N> names{};
  std::size_t n = 0;
  for (const auto& row : table) {
    if (keep(row) && n < N) names[n++] = name(row);
  }
  return names;
}
template <typename Table, typename Keep>
constexpr std::size_t Count(const Table& table, Keep keep) {
  std::size_t n = 0;
  for (const auto& row : table) n += keep(row) ? 1 : 0;
  return n;
}

// The window: its name and caption, and the fixed size of its client area.
inline constexpr std::string_view kWindowTitle = appinfo::kDisplayName;
inline constexpr int kClientWidth = 831;
inline constexpr int kClientHeight = 657;
// The back colour the picture covers.
inline constexpr int kWindowBackRgb[3] = {192, 192, 192};

}  // namespace ui::layout
