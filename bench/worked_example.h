#pragma once

// The design every benchmark times: 12 V, 12 Ah, the default percentages,
// RP 10 k, RSET 11.5 k, RS 0.1 ohm, ROVC1 10 k; and its picks RS1 51, RS2 4.7,
// RS3 11, RS4 120, RG1 2, RG2 5.1, ROVC2 220, back-calculated.

#include "engine/engine.h"

namespace bench {

inline engine::DesignState WorkedInputs() {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  engine::SetBatteryCapacity(s, 12);
  s.pRP = 10;
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pROVC1 = 10;
  return s;
}

inline engine::DesignState WorkedExample() {
  engine::DesignState s = WorkedInputs();
  s.pFRS1 = 51;
  s.pFRS2 = 4.7f;
  s.pFRS3 = 11;
  s.pFRS4 = 120;
  s.pFRG1 = 2;
  s.pFRG2 = 5.1f;
  s.pFROVC2 = 220;
  engine::Reverse(s);
  return s;
}

}  // namespace bench
