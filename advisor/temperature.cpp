// The voltage set-points over temperature. Every threshold of the chip is a
// multiple of its reference, which follows the thermistor network at
// referenceSlope V/degC about 2.3 V at 25 degC; the dividers do not change,
// so each voltage scales with the reference. The currents rest on 0.115 V and
// the gain 1.852, taken as independent of temperature.

#include <array>
#include <limits>

#include "advisor/advisor.h"
#include "advisor/cells.h"
#include "advisor/parts.h"

namespace advisor {
namespace {

constexpr std::array<double, 5> kCelsius{0, 10, 25, 40, 50};
constexpr double kBasisCelsius = 25;

}  // namespace

std::vector<TemperaturePoint> OverTemperature(const engine::DesignState& s, const Judgement& j) {
  const detail::Parts p = detail::ChosenParts(s);
  const double rp = detail::ParallelOf(p.rs3, p.rs4);
  std::vector<TemperaturePoint> points;
  points.reserve(kCelsius.size());
  for (double celsius : kCelsius) {
    const double ref = detail::kReference + j.referenceSlope * (celsius - kBasisCelsius);
    points.push_back(TemperaturePoint{celsius, detail::VchOf(ref, p.rs1, p.rs2, rp),
                                      detail::VocOf(ref, p.rs1, p.rs2, rp),
                                      detail::VfOf(ref, p.rs1, p.rs2, p.rs3)});
  }
  return points;
}

// Vf is linear in the reference, so its slope is Vf's relation evaluated with
// the reference's slope in place of the reference. Not a number when the
// battery has no whole cell.
double CellCoefficient(const engine::DesignState& s, const Judgement& j) {
  const long cells = detail::CellsOf(s.pVRALV);
  if (cells <= 0) return std::numeric_limits<double>::quiet_NaN();
  const detail::Parts p = detail::ChosenParts(s);
  return detail::VfOf(j.referenceSlope, p.rs1, p.rs2, p.rs3) / static_cast<double>(cells);
}

}  // namespace advisor
