#pragma once

// The design report: everything a finished design has to tell, gathered once
// from the record and the advisor, and three ways of writing it down. The
// command line and the window's report dialog share it. Plain C++, no
// toolkit; it reads the record and never writes it.

#include <string>
#include <string_view>
#include <vector>

#include "advisor/advisor.h"
#include "engine/design_state.h"

namespace report {

// One number of the report, by its name in the record (or, for the chosen
// values, the resistor's name).
struct Quantity {
  std::string_view name;   // "perVch", "pRS1", "RS1", ...
  std::string_view label;  // Chinese
  std::string_view unit;   // "%", "V", "kΩ", ...
  double value;            // the stored single, widened exactly
};

// An achieved set-point beside the one requested.
struct Achieved {
  std::string_view name;  // "Vch", ... as the advisor names the set-points
  std::string_view unit;
  double requested;  // pVch ...
  double value;      // pFVch ...
  double percent;    // perFVch ...
  double error;      // signed, value / requested - 1; 0 when nothing was requested
};

struct WorstRow {
  std::string_view name;  // "Vch", ...
  std::string_view unit;
  advisor::Band band;
};

struct Report {
  advisor::Tolerances tolerances;
  std::vector<Quantity> inputs;      // the twelve values a parameter file keeps, in its order
  std::vector<Quantity> calculated;  // pRS1 ... pRS4, pRG1, pRG2, pROVC2, pRH
  std::vector<Quantity> chosen;      // RS1 ... RS4, RG1, RG2, ROVC2
  std::vector<Achieved> achieved;    // Vch, Voc, Vf, Itc, Ioct, Ibulk
  std::vector<WorstRow> worst;       // the same order
  std::vector<advisor::Finding> checks;
};

// Gathers the report of a record on which the back-calculation has run.
Report Build(const engine::DesignState& afterReverse, const advisor::Tolerances& tolerances);

// Aligned UTF-8 text with Chinese headings, for the screen and a text file.
std::string Text(const Report& report);

// UTF-8 with a byte-order mark (spreadsheet programs then read the Chinese),
// one row per quantity: section,name,label,value,unit[,more values]. Numbers
// in the shortest text that reads back to the same double.
std::string Csv(const Report& report);

// One JSON object: inputs, calculated, chosen, achieved, worst_case, checks.
std::string Json(const Report& report);

// The shortest text that reads back to exactly `value`, whatever the locale
// ("0.1", "1e-05", "inf", "nan"; JSON writes the last two as null).
std::string Number(double value);

std::string_view LevelName(advisor::Level level);  // "ok", "hint", "warning"

// Texts for people, whatever the locale: `digits` significant digits
// ("9.91538"), and a signed percentage with two decimals ("+0.04%").
std::string Significant(double value, int digits);
std::string SignedPercent(double fraction);

// achieved / requested - 1, or 0 when nothing was requested.
double Deviation(double achieved, double requested);

}  // namespace report
