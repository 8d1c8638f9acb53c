#pragma once

// Helpers the advisor tests share: designs made the way the window makes
// them, and exact comparisons of the choices.

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "engine/engine.h"

namespace advisor::testing_support {

// The worked example's picks as the final lists leave them, on a 12 V, 12 Ah
// battery: RS1 51, RS2 4.7, RS3 11, RS4 120, RG1 2, RG2 5.1, ROVC2 220, with
// RSET 11.5, RS 0.1 and ROVC1 10 entered.
inline engine::DesignState WorkedPicks() {
  engine::DesignState s;
  s.pVRALV = 12;
  s.pVRALAH = 12;
  s.pFRS1 = 51;
  s.pFRS2 = 4.7f;
  s.pFRS3 = 11;
  s.pFRS4 = 120;
  s.pFRG1 = 2;
  s.pFRG2 = 5.1f;
  s.pFROVC2 = 220;
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pROVC1 = 10;
  return s;
}

// A record as the entry fields leave it: battery, percentages, RS3//RS4.
inline engine::DesignState Design(double volts, double perVch, double perVoc, double perVf,
                                  double rp) {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, volts);
  engine::SetBatteryCapacity(s, 12);
  engine::SetSetpointPercent(s, engine::Setpoint::Vch, perVch);
  engine::SetSetpointPercent(s, engine::Setpoint::Voc, perVoc);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, perVf);
  s.pRP = static_cast<float>(rp);
  return s;
}

inline std::string Describe(const DividerChoice& c) {
  std::ostringstream os;
  os.precision(17);
  os << "{" << c.rs1 << ", " << c.rs2 << ", " << c.rs3 << ", " << c.rs4 << " -> " << c.vch << ", "
     << c.voc << ", " << c.vf << ", error " << c.error << ", score " << c.score << "}";
  return os.str();
}

// Bit-exact equality of every field; the first difference is reported.
inline ::testing::AssertionResult SameDividers(const std::vector<DividerChoice>& got,
                                               const std::vector<DividerChoice>& want) {
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << got.size() << " choices, want " << want.size();
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    const DividerChoice& a = got[i];
    const DividerChoice& b = want[i];
    if (a.rs1 != b.rs1 || a.rs2 != b.rs2 || a.rs3 != b.rs3 || a.rs4 != b.rs4 || a.vch != b.vch ||
        a.voc != b.voc || a.vf != b.vf || a.error != b.error || a.score != b.score) {
      return ::testing::AssertionFailure()
             << "choice " << i << ": " << Describe(a) << ", want " << Describe(b);
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameGains(const std::vector<GainChoice>& got,
                                            const std::vector<GainChoice>& want) {
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << got.size() << " choices, want " << want.size();
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    const GainChoice& a = got[i];
    const GainChoice& b = want[i];
    if (a.rg1 != b.rg1 || a.rg2 != b.rg2 || a.itc != b.itc || a.ibulk != b.ibulk ||
        a.error != b.error || a.score != b.score) {
      return ::testing::AssertionFailure()
             << "choice " << i << ": {" << a.rg1 << ", " << a.rg2 << ", error " << a.error
             << "}, want {" << b.rg1 << ", " << b.rg2 << ", error " << b.error << "}";
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameOvercharge(const std::vector<OverchargeChoice>& got,
                                                 const std::vector<OverchargeChoice>& want) {
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << got.size() << " choices, want " << want.size();
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    const OverchargeChoice& a = got[i];
    const OverchargeChoice& b = want[i];
    if (a.rovc1 != b.rovc1 || a.rovc2 != b.rovc2 || a.ioct != b.ioct || a.error != b.error) {
      return ::testing::AssertionFailure()
             << "choice " << i << ": {" << a.rovc1 << ", " << a.rovc2 << ", error " << a.error
             << "}, want {" << b.rovc1 << ", " << b.rovc2 << ", error " << b.error << "}";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace advisor::testing_support
