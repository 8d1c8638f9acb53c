// One analysis of one design: the costly parts of a judgement (the yield's
// Monte-Carlo above all) made once for the findings, the report and the
// dialogs.

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/relations.h"

namespace advisor {

Analysis Analyse(const engine::DesignState& s, const Judgement& j, Series series) {
  Analysis a;
  a.series = series;
  a.worst = Worst(s, j.tolerances);
  a.yield = EstimateYield(s, j);
  a.loosestTolerance = LoosestTolerance(s, j);
  const std::vector<OverchargeChoice> pair = BestOverchargePair(s, series, 1);
  if (!pair.empty()) a.overchargePair = pair.front();
  a.sensitivity = Sensitivity(s);
  // The divider carries most current at the highest battery voltage the
  // charger holds, the worst-case high Voc, with RS4 across RS3.
  const double rs1 = s.pFRS1, rs2 = s.pFRS2, rs3 = s.pFRS3, rs4 = s.pFRS4;  // kOhm
  const double rp = detail::ParallelOf(rs3, rs4);
  const double milliamps = a.worst.voc.high / (rs1 + rs2 + rp);
  const std::array<std::pair<double, double>, 4> parts{
      {{rs1, rs1}, {rs2, rs2}, {rs3, rp}, {rs4, rp}}};  // (the part, what it lies across)
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto [kohms, across] = parts[i];
    const double volts = milliamps * across;
    const double watts = kohms > 0 ? volts * volts / (kohms * 1000) : std::nan("");
    a.dividerLoad[i] = {watts, volts};
  }
  return a;
}

}  // namespace advisor
