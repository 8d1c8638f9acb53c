// What each kind of lead-acid battery asks of its charger, per 2 V cell at
// 25 degC, from the makers' published charging guidelines.
//
// The charge-enable threshold Vch is the same for every kind: it does not
// decide how the battery is charged, only when the chip leaves its trickle
// current for bulk charging. The UC3909 data sheet (Texas Instruments /
// Unitrode, "Switchmode Lead-Acid Battery Charger", application information,
// the charge algorithm's trickle-charge state) trickles "to a level
// corresponding to near zero capacity (typically 1.7V/cell @ 25 degrees C)".
// The window is that typical level +/-0.1 V per cell: wide enough for the
// loose allowance of Vch (it only starts bulk charging), and its top 1.80 V
// stays below the 1.95-2.0 V per cell a healthy but empty cell rests at, so a
// battery that was only discharged goes to bulk at once while a shorted cell
// (one cell fewer pulls a 6-cell block down by a sixth) keeps trickling.

#include "advisor/advisor.h"

namespace advisor {
namespace {

constexpr Window kChargeEnable{1.60, 1.80};

// clang-format off
constexpr ChemistryData kAgm{
    "阀控式(AGM)",
    // EnerSys, Genesis NP and NPX Application Manual (US-NP-AM-003, 2011),
    // "Charging Voltage": standby (float) use 2.25 to 2.30 V per cell at 25 degC.
    Window{2.25, 2.30},
    // Yuasa, "The Little Red Book of Batteries", Charging: cyclic voltage for
    // the NP range 2.4-2.5 V per cell, stated at 20 degC (its NP float,
    // 2.275 V, lies in the window above). Moved to 25 degC by the AGM
    // coefficient below, -3 mV per cell per degC over 5 degC: 2.385-2.485.
    Window{2.385, 2.485},
    kChargeEnable,
    // EnerSys, Genesis NP and NPX Application Manual, "Charging Current": an
    // initial current of at most 0.25 CA for cyclic use; Yuasa's NP manual
    // ("Charging", constant voltage) limits it to 1/4 C too.
    0.25,
    // EnerSys, Genesis Selection Guide (US-GPL-SG-002, 2006): compensate the
    // charger by about 18 mV per 12 V battery per degC from 25 degC, negative,
    // which is 3 mV per cell. Champion's VRLA charging methods give the same
    // -3 mV/degC per cell for float.
    -0.003,
};

constexpr ChemistryData kGel{
    "胶体",
    // Haze Battery, HZY12-110 gel data sheet: float 2.25 - 2.30 V per cell at
    // 25 degC. Trojan's User's Guide, Table 6 (deep-cycle gel), floats at
    // 2.25 V per cell.
    Window{2.25, 2.30},
    // The same Haze sheet: cycling 2.35 V per cell, at most 2.4 V per cell,
    // at 25 degC; Trojan's Table 6 (at 77 degF, 25 degC): bulk charge 2.40 V
    // per cell.
    Window{2.35, 2.40},
    kChargeEnable,
    // Champion, "Charging Methods of VRLA Battery": the current is limited to
    // 0.2 CA in float and cycle charging. Gel cells are valve-regulated too
    // and take charge no faster than the glass-mat kind.
    0.2,
    // Trojan's User's Guide, Table 6: "5.0 mV per cell / degC", subtracted
    // above 25 degC and added below.
    -0.005,
};

constexpr ChemistryData kFlooded{
    "富液式",
    // Trojan, flooded deep-cycle data sheets (J305P-AC, charger voltage
    // settings at 25 degC): float 2.20 V per cell (13.2 V per 12 V). The
    // window is that value +/-25 mV, as wide as the VRLA makers' 50 mV.
    Window{2.175, 2.225},
    // The same sheet: absorption 2.47 V per cell (14.8 V per 12 V), equalize
    // 2.58 V per cell. The window is 2.47 +/-50 mV, as wide as the VRLA cyclic
    // window, and stays below equalizing.
    Window{2.42, 2.52},
    kChargeEnable,
    // Home Power (R. Perez, on flooded cells): at most C/5 in bulk, between 10
    // and 85 % state of charge; guides to Trojan's deep-cycle batteries give
    // the same 20 % of the ampere-hour rating. No flooded maker's sheet at
    // hand states a maximum, so this is the cautious common figure.
    0.2,
    // The same Trojan sheet: 0.028 V per cell for every 10 degF (5.55 degC)
    // from 77 degF (25 degC), that is 5.0 mV per cell per degC.
    -0.005,
};
// clang-format on

}  // namespace

const ChemistryData& DataOf(Chemistry chemistry) {
  switch (chemistry) {
    case Chemistry::Gel:
      return kGel;
    case Chemistry::Flooded:
      return kFlooded;
    case Chemistry::Agm:
      break;
  }
  return kAgm;
}

}  // namespace advisor
