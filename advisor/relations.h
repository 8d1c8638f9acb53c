#pragma once

// The relations of the back-calculation in double, evaluated left to right as
// written, shared by the searches, the worst case and the checks so that all
// of them agree bit for bit. Internal to the advisor.

#include <cmath>

#include "engine/chip_constants.h"

namespace advisor::detail {

using engine::chip::kCurrentGain;
using engine::chip::kReference;
using engine::chip::kTrickleScale;

inline double ParallelOf(double rs3, double rs4) {
  return rs3 * rs4 / (rs3 + rs4);
}

// RS1 + RS2 is formed first in both sums, so Vf's numerator equals RH + RS3.
inline double VchOf(double ref, double rs1, double rs2, double rp) {
  return ref * (rs1 + rs2 + rp) / (rs2 + rp);
}
inline double VocOf(double ref, double rs1, double rs2, double rp) {
  return ref * (rs1 + rs2 + rp) / rp;
}
inline double VfOf(double ref, double rs1, double rs2, double rs3) {
  return ref * (rs1 + rs2 + rs3) / rs3;
}

inline double ItcOf(double rset, double rg1, double rs) {
  return kTrickleScale / rset * rg1 / 5 / rs * 1000;
}
inline double IbulkOf(double rg1, double rg2, double rs) {
  return rg1 / rg2 / rs / kCurrentGain;
}
inline double IoctOf(double rovc1, double rs, double rovc2) {
  return rovc1 / kCurrentGain / rs / rovc2;
}

inline double RelativeError(double achieved, double requested) {
  return std::fabs(achieved / requested - 1.0);
}

// A score or a sum of scores as the rankings compare it: to 1e-9, so that
// choices that differ only in the rounding of their arithmetic (the same
// ratios a decade apart) tie and go to the next key.
inline constexpr double kRankScale = 1e9;  // steps per unit of score
inline double RankKey(double score) {
  return std::round(score * kRankScale) / kRankScale;
}

// How far RS3//RS4 (or ROVC1) lies from the value wanted, by ratio; 0 when no
// value is wanted.
inline double RatioDistance(double value, double wanted) {
  return wanted > 0 ? std::fabs(std::log(value / wanted)) : 0.0;
}

}  // namespace advisor::detail
