#include <string>

#include "engine/format.h"
#include "report/report.h"

namespace report {

// The texts are the shared number module's; these names stay for the report's writers.
std::string Number(double value) {
  return engine::format::Shortest(value);
}

std::string Significant(double value, int digits) {
  return engine::format::Significant(value, digits);
}

std::string SignedPercent(double fraction) {
  return engine::format::SignedPercent(fraction);
}

double Deviation(double achieved, double requested) {
  return engine::format::Deviation(achieved, requested);
}

std::string_view LevelName(advisor::Level level) {
  switch (level) {
    case advisor::Level::Ok:
      return "ok";
    case advisor::Level::Hint:
      return "hint";
    case advisor::Level::Warning:
      return "warning";
  }
  return "ok";
}

}  // namespace report
