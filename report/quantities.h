#pragma once

// What the report's writers share about its quantities: units, the
// significant digits each kind of number is shown with, and the six
// set-points with the record's and the advisor's fields for each.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "advisor/advisor.h"
#include "advisor/limits.h"
#include "advisor/setpoints.h"
#include "engine/design_state.h"
#include "report/report.h"

namespace report {

inline constexpr std::string_view kKOhm = "kΩ";
inline constexpr std::string_view kOhm = "Ω";

// Significant digits for people: enough to tell a 0.1 % error apart, few
// enough that a single never shows its binary tail (93.99999).
inline constexpr int kVoltDigits = advisor::kSetpointDigits;
inline constexpr int kCurrentDigits = advisor::kSetpointDigits;
inline constexpr int kResistorDigits = 4;
inline constexpr int kPowerDigits = 3;

// The finest tolerance grade the advisor knows, for "finer than it".
inline constexpr double kFinestGrade = advisor::kToleranceGrades.back();

struct SetpointQuantity {
  std::string_view name;  // "Vch" ...
  std::string_view unit;
  int digits;
  float engine::DesignState::*requested;
  float engine::DesignState::*achieved;
  float engine::DesignState::*achievedPercent;
  advisor::Band advisor::WorstCase::*band;
  double advisor::Allowances::*allowance;
  double advisor::Yield::*yield;
  advisor::Window advisor::ChemistryData::*window;  // null for the currents
};

// The advisor's row of a set-point with the record's fields for it.
constexpr SetpointQuantity QuantityOf(advisor::SetpointIndex i,
                                      float engine::DesignState::*requested,
                                      float engine::DesignState::*achieved,
                                      float engine::DesignState::*achievedPercent) {
  const advisor::SetpointRow& r = advisor::kSetpointRows[i];
  return {r.name,          r.unit, r.digits,    requested, achieved,
          achievedPercent, r.band, r.allowance, r.share,   r.window};
}

struct FieldQuantity {
  std::string_view name;   // as the data writers name it
  std::string_view label;  // Chinese
  std::string_view unit;
  float engine::DesignState::*field;
};

namespace quantity_rows {
using S = engine::DesignState;
// In the order of engine::Setpoint and of the advisor's sensitivity rows.
// clang-format off
inline constexpr std::array<SetpointQuantity, 6> kSetpointQuantities{{
  QuantityOf(advisor::kVch,   &S::pVch,   &S::pFVch,   &S::perFVch),
  QuantityOf(advisor::kVoc,   &S::pVoc,   &S::pFVoc,   &S::perFVoc),
  QuantityOf(advisor::kVf,    &S::pVf,    &S::pFVf,    &S::perFVf),
  QuantityOf(advisor::kItc,   &S::pItc,   &S::pFItc,   &S::perFItc),
  QuantityOf(advisor::kIoct,  &S::pIoct,  &S::pFIoct,  &S::perFIoct),
  QuantityOf(advisor::kIbulk, &S::pIbulk, &S::pFIbulk, &S::perFIbulk),
}};
// clang-format on

// clang-format off
inline constexpr std::array<FieldQuantity, 8> kCalculated{{
  {"pRS1",   "RS1 计算值",     kKOhm, &S::pRS1},
  {"pRS2",   "RS2 计算值",     kKOhm, &S::pRS2},
  {"pRS3",   "RS3 计算值",     kKOhm, &S::pRS3},
  {"pRS4",   "RS4 计算值",     kKOhm, &S::pRS4},
  {"pRG1",   "RG1 计算值",     kKOhm, &S::pRG1},
  {"pRG2",   "RG2 计算值",     kKOhm, &S::pRG2},
  {"pROVC2", "ROVC2 计算值",   kKOhm, &S::pROVC2},
  {"pRH",    "RS1+RS2 计算值", kKOhm, &S::pRH},
}};
inline constexpr std::array<FieldQuantity, 7> kChosen{{
  {"RS1",   "RS1 选定值",   kKOhm, &S::pFRS1},
  {"RS2",   "RS2 选定值",   kKOhm, &S::pFRS2},
  {"RS3",   "RS3 选定值",   kKOhm, &S::pFRS3},
  {"RS4",   "RS4 选定值",   kKOhm, &S::pFRS4},
  {"RG1",   "RG1 选定值",   kKOhm, &S::pFRG1},
  {"RG2",   "RG2 选定值",   kKOhm, &S::pFRG2},
  {"ROVC2", "ROVC2 选定值", kKOhm, &S::pFROVC2},
}};
// clang-format on
}  // namespace quantity_rows
using quantity_rows::kCalculated;
using quantity_rows::kChosen;
using quantity_rows::kSetpointQuantities;

// The sensitivity table's columns, as advisor::Sensitivity orders them.
inline constexpr std::array<std::string_view, 10> kSensitivityColumns{
    "RS1", "RS2", "RS3", "RS4", "RG1", "RG2", "ROVC1", "ROVC2", "RSET", "RS"};

// The settings the title block and the CSV both label, labelled once.
inline constexpr std::string_view kFileLabel = "设计文件";
inline constexpr std::string_view kDateLabel = "日期";
inline constexpr std::string_view kVersionLabel = "程序版本";
inline constexpr std::string_view kSeriesLabel = "标准值系列";
inline constexpr std::string_view kRpLabel = "RS3//RS4";
inline constexpr std::string_view kAllowanceLabel = "允许偏差";

// The bill of materials' columns, each named once: the key the data writers
// give it, its Chinese label, and the unit of a column that has one of its
// own (the values' own units, kΩ or Ω, stand in the unit column).
enum class BomField { Ref, Computed, Chosen, Unit, Series, Tolerance, PowerW, VoltageV };
struct BomColumn {
  BomField field;
  std::string_view key;
  std::string_view label;
  std::string_view unit;
};
// clang-format off
inline constexpr std::array<BomColumn, 8> kBomColumns{{
  {BomField::Ref,       "ref",       "位号",     ""},
  {BomField::Computed,  "computed",  "计算值",   ""},
  {BomField::Chosen,    "chosen",    "选定值",   ""},
  {BomField::Unit,      "unit",      "单位",     ""},
  {BomField::Series,    "series",    "来源",     ""},
  {BomField::Tolerance, "tolerance", "所需精度", ""},
  {BomField::PowerW,    "power_w",   "最坏功耗", "W"},
  {BomField::VoltageV,  "voltage_v", "最坏电压", "V"},
}};
// clang-format on

// As the data writers name a part entered rather than chosen from a series,
// and RS3//RS4 held near the given value or free.
inline constexpr std::string_view kEnteredName = "entered";
inline constexpr std::string_view kRpHeldName = "held";
inline constexpr std::string_view kRpFreeName = "free";

// The package the smallest fitting part comes in, which the data writers
// give after the tolerance and the bill of materials' CSV lists.
inline constexpr std::string_view kPackageKey = "package";
inline constexpr std::string_view kPackageLabel = "封装";

}  // namespace report
