#pragma once

// The UC3909's own numbers in the relations of its programming resistors, as
// the nearest doubles to their decimals (source: the TI/Unitrode UC3909
// Switchmode Lead-Acid Battery Charger data sheet). The one home of these
// facts: the network calculation, the back-calculation and the advisor all
// read them from here.

namespace engine::chip {

// V, the internal reference the voltage divider is regulated against: the
// chip regulates no battery voltage below it.
inline constexpr double kReference = 2.3;
// V, the trickle-current scale: Itrck = 0.115 / RSET.
inline constexpr double kTrickleScale = 0.115;
// The current-sense amplifier's gain term: Ibulk = RG1 / RG2 / RS / 1.852.
inline constexpr double kCurrentGain = 1.852;

}  // namespace engine::chip
