#pragma once

// The steps of the network calculation and of the back-calculation, as
// tables: tests that refuse and formulas whose results are stored and shown.
// In a header of their own so that the window can check, at compile time,
// that every label a step shows is one of its result labels.

#include <array>
#include <string_view>

#include "engine/chip_constants.h"
#include "engine/design_state.h"
#include "engine/numeric.h"

namespace engine::network_steps {

using chip::kCurrentGain;
using chip::kReference;
using chip::kTrickleScale;

inline double d(float value) {
  return static_cast<double>(value);
}

// One step of a calculation: either a test that refuses when it holds, or a
// formula whose result is rounded to single and stored in `field`, and shown
// in `label` when it has one. Formulas are written left to right in double,
// reading the record as stored by the steps before.
struct Step {
  std::string_view refusal;  // non-empty: a test
  bool (*refuses)(const DesignState&) = nullptr;
  // A refusal that keeps what the steps before it stored and showed; any
  // other leaves the record and the screen as they were.
  bool keepsEarlier = false;
  float DesignState::*field = nullptr;  // otherwise: a formula
  double (*formula)(const DesignState&) = nullptr;
  std::string_view label;  // empty: stored, not shown
  Pattern pattern = Pattern::OneDecimal;
};

constexpr Step Test(std::string_view refusal, bool (*refuses)(const DesignState&)) {
  return {refusal, refuses, false, nullptr, nullptr, {}, Pattern::OneDecimal};
}
constexpr Step TestKeepingEarlier(std::string_view refusal, bool (*refuses)(const DesignState&)) {
  return {refusal, refuses, true, nullptr, nullptr, {}, Pattern::OneDecimal};
}
// Shown in "0.0", or in "0" for the whole-number percentages.
constexpr Step Store(float DesignState::*field, std::string_view label,
                     double (*formula)(const DesignState&)) {
  return {{}, nullptr, false, field, formula, label, Pattern::OneDecimal};
}
constexpr Step StoreWhole(float DesignState::*field, std::string_view label,
                          double (*formula)(const DesignState&)) {
  return {{}, nullptr, false, field, formula, label, Pattern::Whole};
}
inline constexpr std::string_view kNotShown;

inline constexpr std::string_view kOutOfRange = "注意：计算结果超出范围";

using S = DesignState;

inline constexpr std::array kCalculateSteps{
    Test("注意：你输入的充电参数为0",
         [](const S& s) {
           return s.pVch == 0.0f || s.pVoc == 0.0f || s.pItc == 0.0f || s.pIbulk == 0.0f ||
                  s.pIoct == 0.0f || s.pVf == 0.0f;
         }),
    Test("注意：你输入的电阻参数RS3//RS4为0", [](const S& s) { return s.pRP == 0.0f; }),
    Store(&S::pRH, kNotShown,
          [](const S& s) { return d(s.pVoc) * d(s.pRP) / kReference - d(s.pRP); }),
    Store(&S::pRS2, "RS2Val",
          [](const S& s) { return (d(s.pRH) + d(s.pRP)) * kReference / d(s.pVch) - d(s.pRP); }),
    Store(&S::pRS1, "RS1Val", [](const S& s) { return d(s.pRH) - d(s.pRS2); }),
    Store(&S::pRS3, "RS3Val",
          [](const S& s) { return d(s.pRH) * kReference / (d(s.pVf) - kReference); }),
    // RS4 is undefined when RS3 equals the wanted parallel value (Vf equal
    // to Voc). Tested once RS3 is known, but refused like the zero tests
    // above: nothing stored or shown, so no screen mixes two runs.
    Test("注意：RS3等于RS3//RS4，无法计算RS4（Vf不能等于Voc）",
         [](const S& s) { return s.pRS3 == s.pRP; }),
    Store(&S::pRS4, "RS4Val",
          [](const S& s) { return d(s.pRS3) * d(s.pRP) / (d(s.pRS3) - d(s.pRP)); }),
    Store(&S::pRH, "RHVal", [](const S& s) { return d(s.pRS2) + d(s.pRS1); }),
    // The divider stays stored and shown after these three.
    TestKeepingEarlier("注意：你输入的电阻参数RSET为0", [](const S& s) { return s.pRSET == 0.0f; }),
    TestKeepingEarlier("注意：你输入的电阻参数RS为0", [](const S& s) { return s.pRS == 0.0f; }),
    TestKeepingEarlier("注意：你输入的电阻参数ROVC1为0",
                       [](const S& s) { return s.pROVC1 == 0.0f; }),
    Store(&S::pItrck, kNotShown, [](const S& s) { return kTrickleScale / d(s.pRSET); }),
    Store(&S::pRG1, "RG1Val",
          [](const S& s) { return d(s.pItc) * 5.0 * d(s.pRS) / d(s.pItrck) / 1000.0; }),
    Store(&S::pRG2, "RG2Val",
          [](const S& s) { return d(s.pRG1) / kCurrentGain / d(s.pIbulk) / d(s.pRS); }),
    Store(&S::pROVC2, "ROVC2Val",
          [](const S& s) { return d(s.pROVC1) / kCurrentGain / d(s.pIoct) / d(s.pRS); }),
};

inline constexpr std::array kReverseSteps{
    Test("注意：你调整的RSn电阻值为0",
         [](const S& s) {
           return s.pFRS1 == 0.0f || s.pFRS2 == 0.0f || s.pFRS3 == 0.0f || s.pFRS4 == 0.0f;
         }),
    Test("注意：你调整的RGn电阻值为0",
         [](const S& s) { return s.pFRG1 == 0.0f || s.pFRG2 == 0.0f; }),
    Test("注意：你调整的电阻值ROVC2为0", [](const S& s) { return s.pFROVC2 == 0.0f; }),
    Store(&S::pFRH, "RHFinalVal", [](const S& s) { return d(s.pFRS2) + d(s.pFRS1); }),
    Store(&S::pFRP, "RPFinalVal",
          [](const S& s) { return d(s.pFRS4) * d(s.pFRS3) / (d(s.pFRS4) + d(s.pFRS3)); }),
    Store(
        &S::pFVch, "VchFinalVal",
        [](const S& s) { return (d(s.pFRH) + d(s.pFRP)) * kReference / (d(s.pFRS2) + d(s.pFRP)); }),
    Store(&S::pFVoc, "VocFinalVal",
          [](const S& s) { return (d(s.pFRH) + d(s.pFRP)) * kReference / d(s.pFRP); }),
    // The sum is formed anew from the three chosen values, not from pFRH.
    Store(&S::pFVf, "VfFinalVal",
          [](const S& s) {
            return (d(s.pFRS2) + d(s.pFRS1) + d(s.pFRS3)) * kReference / d(s.pFRS3);
          }),
    Store(&S::pItrck, kNotShown, [](const S& s) { return kTrickleScale / d(s.pRSET); }),
    Store(&S::pFItc, "ItcFinalVal",
          [](const S& s) { return d(s.pItrck) * d(s.pFRG1) / 5.0 / d(s.pRS) * 1000.0; }),
    Store(&S::pFIbulk, "IbulkFinalVal",
          [](const S& s) { return d(s.pFRG1) / d(s.pFRG2) / d(s.pRS) / kCurrentGain; }),
    Store(&S::pFIoct, "IoctFinalVal",
          [](const S& s) { return d(s.pROVC1) / kCurrentGain / d(s.pRS) / d(s.pFROVC2); }),
    StoreWhole(&S::perFVch, "VchFinalPer",
               [](const S& s) { return d(s.pFVch) * 100.0 / s.pVRALV; }),
    StoreWhole(&S::perFVf, "VfFinalPer", [](const S& s) { return d(s.pFVf) * 100.0 / s.pVRALV; }),
    StoreWhole(&S::perFVoc, "VocFinalPer",
               [](const S& s) { return d(s.pFVoc) * 100.0 / s.pVRALV; }),
    StoreWhole(&S::perFIoct, "IoctFinalPer",
               [](const S& s) { return d(s.pFIoct) * 100.0 / s.pVRALAH; }),
    // Itc is in mA and the capacity in Ah.
    Store(&S::perFItc, "ItcFinalPer",
          [](const S& s) { return d(s.pFItc) * 100.0 / 1000.0 / s.pVRALAH; }),
    StoreWhole(&S::perFIbulk, "IbulkFinalPer",
               [](const S& s) { return d(s.pFIbulk) * 100.0 / s.pVRALAH; }),
};

}  // namespace engine::network_steps
