#pragma once

// The chosen parts of a design as the judgements read them: the seven picks
// with RSET, RS and ROVC1 from the record, widened to double, and the chip's
// reference. Never the record's stored achieved set-points. Internal to the
// advisor.

#include "advisor/relations.h"
#include "engine/design_state.h"

namespace advisor::detail {

struct Parts {
  double ref;                     // V
  double rs1, rs2, rs3, rs4;      // kOhm
  double rg1, rg2, rovc1, rovc2;  // kOhm
  double rset;                    // kOhm
  double rs;                      // Ohm
};

inline Parts ChosenParts(const engine::DesignState& s) {
  return Parts{kReference, s.pFRS1,  s.pFRS2,   s.pFRS3, s.pFRS4, s.pFRG1,
               s.pFRG2,    s.pROVC1, s.pFROVC2, s.pRSET, s.pRS};
}

}  // namespace advisor::detail
