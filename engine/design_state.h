#pragma once

#include <cstdint>

namespace engine {

// The one record of a design. Every single-precision field is rounded to
// float when stored; later formulas read the stored value, never a wider
// intermediate. Resistances are in kilo-ohms except pRS, which is in ohms.
struct DesignState {
  // Requested set-points as percentages: voltages of pVRALV, currents of pVRALAH.
  float perVoc = 125.0f;   // %
  float perVf = 117.0f;    // %
  float perVch = 85.0f;    // %
  float perIoct = 2.0f;    // %
  float perItc = 0.4f;     // %
  float perIbulk = 20.0f;  // %
  // Achieved set-points as percentages, from the chosen standard values.
  float perFVoc = 0.0f;      // %
  float perFVf = 0.0f;       // %
  float perFVch = 0.0f;      // %
  float perFIoct = 0.0f;     // %
  float perFItc = 0.0f;      // %
  float perFIbulk = 0.0f;    // %
  std::int16_t pVRALV = 0;   // V, battery nominal voltage
  std::int16_t pVRALAH = 0;  // Ah, battery capacity
  // Requested set-points as absolute values.
  float pVoc = 0.0f;    // V
  float pVf = 0.0f;     // V
  float pVch = 0.0f;    // V
  float pIoct = 0.0f;   // A
  float pItc = 0.0f;    // mA
  float pIbulk = 0.0f;  // A
  float pItrck = 0.0f;  // 0.115 / pRSET, scratch of Calculate and Reverse
  // Achieved set-points as absolute values.
  float pFVoc = 0.0f;    // V
  float pFVf = 0.0f;     // V
  float pFVch = 0.0f;    // V
  float pFIoct = 0.0f;   // A
  float pFItc = 0.0f;    // mA
  float pFIbulk = 0.0f;  // A
  float pRP = 0.0f;      // kOhm, RS3 // RS4 as entered by the user
  float pRH = 0.0f;      // kOhm, RS1 + RS2, computed
  float pRS1 = 0.0f;     // kOhm, computed
  float pRS2 = 0.0f;     // kOhm, computed
  float pRS3 = 0.0f;     // kOhm, computed
  float pRS4 = 0.0f;     // kOhm, computed
  float pRG1 = 0.0f;     // kOhm, computed
  float pRG2 = 0.0f;     // kOhm, computed
  float pFRP = 0.0f;     // kOhm, RS3 // RS4 of the chosen values
  float pFRH = 0.0f;     // kOhm, RS1 + RS2 of the chosen values
  float pFRS1 = 0.0f;    // kOhm, chosen
  float pFRS2 = 0.0f;    // kOhm, chosen
  float pFRS3 = 0.0f;    // kOhm, chosen
  float pFRS4 = 0.0f;    // kOhm, chosen
  float pFRG1 = 0.0f;    // kOhm, chosen
  float pFRG2 = 0.0f;    // kOhm, chosen
  float pROVC1 = 0.0f;   // kOhm, entered by the user
  float pROVC2 = 0.0f;   // kOhm, computed
  float pFROVC2 = 0.0f;  // kOhm, chosen
  float pRSET = 0.0f;    // kOhm, entered by the user
  float pRS = 0.0f;      // Ohm, entered by the user

  friend bool operator==(const DesignState&, const DesignState&) = default;
};

}  // namespace engine
