#pragma once

// Finished designs for the writers' tests, made the way the command line
// makes them: entered, calculated, the advisor's best picks stored as the
// final lists store them, back-calculated, then built into a report.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "advisor/advisor.h"
#include "engine/engine.h"
#include "report/picks.h"
#include "report/report.h"

namespace report::testing_support {

struct DesignCase {
  const char* name;
  int volts;
  int ampHours;
  advisor::Series series;
  advisor::Chemistry chemistry;
  double tolerance;  // the resistors', +/- fraction
  bool freeRp;
};

inline void PrintTo(const DesignCase& c, std::ostream* os) {
  *os << c.name;
}

// RP, RSET, RS and ROVC1 as the worked example enters them; a larger
// battery needs a smaller sense resistor to keep its drop and power sane.
inline std::optional<Report> Designed(const DesignCase& c, std::string file = "design.txt") {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, c.volts);
  engine::SetBatteryCapacity(s, c.ampHours);
  const double rs = c.ampHours > 50 ? 0.01 : 0.1;
  for (auto [input, value] : {std::pair{engine::Input::RP, 10.0},
                              {engine::Input::RSET, 11.5},
                              {engine::Input::RS, rs},
                              {engine::Input::ROVC1, 10.0}}) {
    if (!engine::SetInput(s, input, value)) return std::nullopt;
  }
  if (engine::Calculate(s).refusal) return std::nullopt;
  advisor::Judgement j;
  j.chemistry = c.chemistry;
  j.tolerances.resistor = c.tolerance;
  const double spread = c.freeRp ? std::numeric_limits<double>::infinity() : advisor::kRpSpread;
  const std::optional<Picks> picks = PicksOf(Advise(s, c.series, 1, spread, j.allowances));
  if (!picks || ApplyPicks(s, *picks).refusal) return std::nullopt;
  Settings settings;
  settings.series = c.series;
  settings.rpSpread = spread;
  settings.fileName = std::move(file);
  settings.date = "2026-12-22";
  settings.version = "9.8.7";
  Built built = Build(s, j, settings);
  return std::move(built.report);
}

}  // namespace report::testing_support
