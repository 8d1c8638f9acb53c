#pragma once

// The design report: one design, its seven chosen values back-calculated on a
// copy of the record, judged by the advisor, and laid out once as data. The
// text writer, the CSV and JSON writers and the window's PDF all draw from
// the same Report: the PDF lays out `tables` row by row as the text does, the
// data writers and the charts read `data`. Plain C++, no toolkit; it never
// writes the record it is given.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/limits.h"
#include "engine/design_state.h"

namespace report {

// What the report was made under besides the advisor's judgement, as the
// caller (the command line or the window) knows it.
struct Settings {
  advisor::Series series = advisor::Series::Table;
  double rpSpread = advisor::kRpSpread;  // RS3//RS4 within pRP x (1 +/- spread); infinite: free
  std::string fileName;                  // the design's file name; empty when it was never saved
  std::string date;                      // the day the report was made, as the caller writes it
  std::string version;                   // the program's version
};

// ---- the numbers themselves ------------------------------------------------

// One part of the bill of materials. Resistors in kOhm, RS in Ohm.
struct BomLine {
  std::string_view ref;             // "RS1" ... "RS"
  std::string_view unit;            // "kΩ", or "Ω" for RS
  double computed;                  // calculated (pRS1 ...), or entered for RSET, RS, ROVC1
  double chosen;                    // the stored pick (pFRS1 ...), or the entered value
  bool fromSeries;                  // chosen from the settings' series, rather than entered
  std::optional<double> tolerance;  // the grade it needs, +/- fraction; empty: finer than any
  // At the worst case (the highest Voc for the divider, the highest Ibulk for
  // RS); empty for the parts on the chip's low-voltage pins, whose bias
  // currents the relations do not give.
  std::optional<double> powerW;
  std::optional<double> voltageV;
  // The smallest package of advisor::kPackages that carries the part at its
  // worst case; empty where none does, and for every part but RS1 ... RS4.
  std::optional<std::string_view> package;
};

struct Data {
  Settings settings;
  advisor::Judgement judgement;
  // The copy of the record after the back-calculation from the seven chosen
  // values: inputs, calculated, chosen and achieved all belong to one design.
  engine::DesignState record;
  int cells = 0;  // round(battery volts / 2)
  // The one analysis the findings were made from; the fields below repeat
  // its parts for the writers.
  advisor::Analysis analysis{};
  advisor::WorstCase worst{};
  std::optional<double> loosestTolerance;  // fraction; empty when not even the finest grade does
  std::optional<advisor::OverchargeChoice> overchargePair;
  advisor::Yield yield{};
  advisor::SensitivityTable sensitivity{};
  std::vector<advisor::TemperaturePoint> temperature;
  double cellCoefficient = 0.0;          // V/°C per cell
  std::vector<BomLine> bom;              // RS1, RS2, RS3, RS4, RG1, RG2, ROVC1, ROVC2, RSET, RS
  std::vector<advisor::Finding> checks;  // every finding, in the advisor's order of ids
};

// ---- the same, laid out for people ----------------------------------------

enum class Align { Left, Right };

struct Column {
  std::string_view key;  // "computed", ... the column's name for the data writers
  std::string heading;   // Chinese
  Align align;           // names and units left, numbers right
};

struct Row {
  std::string key;                 // "RS1", "Vch", "perVch", "25" ...
  std::vector<std::string> cells;  // one per column, each number in its quantity's digits
};

struct Table {
  std::string_view id;  // "inputs", "bom", "setpoints", "sensitivity", "temperature"
  std::string title;    // Chinese, numbered as its section: "二、输入值"
  std::vector<Column> columns;
  std::vector<Row> rows;
  std::vector<std::string> notes;  // lines beneath the table: its assumptions
};

struct TitleLine {
  std::string label;  // "设计文件", "日期", ...
  std::string value;
};

// Every heading a writer prints comes from here, numbered once, so the text,
// the dialog and the PDF name and number their sections alike.
struct Report {
  std::string title;                       // the report's heading
  std::vector<TitleLine> titleBlock;       // file, date, version, series, RS3//RS4, chemistry, ...
  std::string assumptionsHeading;          // "假设"
  std::vector<std::string> assumptions;    // what every figure below takes as given
  std::string findingsHeading;             // "一、检查结果"
  std::vector<advisor::Finding> findings;  // errors first, then warnings, hints, the passed checks
  std::vector<Table> tables;               // inputs, bom, setpoints, sensitivity, temperature
  std::string noteLabel;                   // "注：", ahead of each line beneath a table
  std::string chargeChartHeading;          // the charts, numbered on after the tables; only the
  std::string temperatureChartHeading;     // PDF draws them
  Data data;
};

struct Built {
  std::optional<Report> report;
  std::string refusal;  // the back-calculation's warning text when it refused
};

// The report of the record's seven chosen values (pFRS1 ... pFROVC2) with its
// inputs and calculated values: the back-calculation runs on a copy, so
// nothing stale from an earlier "反推" enters it. Refuses, with the
// back-calculation's own text, when that refuses.
Built Build(const engine::DesignState& record, const advisor::Judgement& judgement,
            const Settings& settings);

// Aligned UTF-8 text: the title block, the findings, then the tables, each
// column as wide as its widest cell (a Chinese character taking two cells).
std::string Text(const Report& report);

// UTF-8 with a byte-order mark and CR LF line ends, so spreadsheet programs
// show the Chinese: the header `section,name,value,unit,level,text`, then one
// complete row per quantity and per finding.
std::string Csv(const Report& report);

// One JSON object: settings, inputs, calculated, chosen, achieved,
// worst_case, loosest_tolerance, overcharge_pair, yield, sensitivity,
// temperature, cell_coefficient, bom, checks. Stored singles are printed as
// the shortest text that reads back as the same single.
std::string Json(const Report& report);

// The bill of materials for purchasing: UTF-8 with a byte-order mark and
// CR LF line ends, a header row, then one row per part in the report's
// order: 位号, 数值, 单位, 系列, 精度, 封装, 最坏功耗 (W), 最坏电压 (V).
std::string BomCsv(const Report& report);

// The names the command line and the data writers use, and their Chinese
// labels, each written once; the ...Named functions read a name back.
std::string_view LevelName(advisor::Level level);   // "ok", "hint", "warning", "error"
std::string_view LevelLabel(advisor::Level level);  // "[正常]", "[提示]", "[警告]", "[错误]"
std::string_view SeriesName(advisor::Series series);           // "table", "e12", ... "e192"
std::string_view SeriesLabel(advisor::Series series);          // "标准值表", "E12", ... "E192"
std::string_view ChemistryName(advisor::Chemistry chemistry);  // "agm", "gel", "flooded"
std::optional<advisor::Level> LevelNamed(std::string_view name);
std::optional<advisor::Series> SeriesNamed(std::string_view name);
std::optional<advisor::Chemistry> ChemistryNamed(std::string_view name);
// Every name in its order, joined by `separator`: "table|e12|e24|e48|e96|e192".
std::string SeriesNames(std::string_view separator);
std::string ChemistryNames(std::string_view separator);

}  // namespace report
