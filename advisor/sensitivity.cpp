// Normalized sensitivities of the six set-points to the ten resistors, from
// the relations differentiated by hand: for y = f(R), d ln y / d ln R =
// (R / y) dy/dR. A sum S of resistors contributes R / S for each member R; RP
// passes a share of its own sensitivity to RS3 and RS4, d ln RP / d ln RS3 =
// RS4 / (RS3 + RS4) and the other way round. The currents are products and
// quotients, so each of their entries is +1, -1 or 0.
//
// Where a sum in a relation is zero (only possible with negative picks) the
// entries that divide by it are not finite.

#include <cstddef>

#include "advisor/advisor.h"
#include "advisor/parts.h"

namespace advisor {
namespace {

enum Row : std::size_t { kVch, kVoc, kVf, kItc, kIoct, kIbulk };
enum Column : std::size_t { kRS1, kRS2, kRS3, kRS4, kRG1, kRG2, kROVC1, kROVC2, kRSET, kRS };

}  // namespace

SensitivityTable Sensitivity(const engine::DesignState& s) {
  const detail::Parts p = detail::ChosenParts(s);
  SensitivityTable t{};

  const double rp = detail::ParallelOf(p.rs3, p.rs4);
  // Shares of RP's sensitivity that fall on RS3 and on RS4.
  const double toRs3 = p.rs4 / (p.rs3 + p.rs4);
  const double toRs4 = p.rs3 / (p.rs3 + p.rs4);

  // Vch = ref * (RS1 + RS2 + RP) / (RS2 + RP)
  const double top = p.rs1 + p.rs2 + rp;
  const double low = p.rs2 + rp;
  const double vchRp = rp / top - rp / low;
  t[kVch][kRS1] = p.rs1 / top;
  t[kVch][kRS2] = p.rs2 / top - p.rs2 / low;
  t[kVch][kRS3] = vchRp * toRs3;
  t[kVch][kRS4] = vchRp * toRs4;

  // Voc = ref * (RS1 + RS2 + RP) / RP
  const double vocRp = rp / top - 1.0;
  t[kVoc][kRS1] = p.rs1 / top;
  t[kVoc][kRS2] = p.rs2 / top;
  t[kVoc][kRS3] = vocRp * toRs3;
  t[kVoc][kRS4] = vocRp * toRs4;

  // Vf = ref * (RS1 + RS2 + RS3) / RS3; RS4 does not enter it.
  const double sum = p.rs1 + p.rs2 + p.rs3;
  t[kVf][kRS1] = p.rs1 / sum;
  t[kVf][kRS2] = p.rs2 / sum;
  t[kVf][kRS3] = p.rs3 / sum - 1.0;

  // Itc = 0.115 / RSET * RG1 / 5 / RS * 1000
  t[kItc][kRSET] = -1.0;
  t[kItc][kRG1] = 1.0;
  t[kItc][kRS] = -1.0;
  // Ioct = ROVC1 / 1.852 / RS / ROVC2
  t[kIoct][kROVC1] = 1.0;
  t[kIoct][kRS] = -1.0;
  t[kIoct][kROVC2] = -1.0;
  // Ibulk = RG1 / RG2 / RS / 1.852
  t[kIbulk][kRG1] = 1.0;
  t[kIbulk][kRG2] = -1.0;
  t[kIbulk][kRS] = -1.0;
  return t;
}

}  // namespace advisor
