#include <array>
#include <string_view>

#include "engine/inputs.h"
#include "report/report.h"

namespace report {
namespace {

using engine::DesignState;
using engine::Inputs;

constexpr std::string_view kKOhm = "kΩ";

struct InputRow {
  std::string_view name, label, unit;
  double (*read)(const Inputs&);
};
// clang-format off
constexpr std::array kInputRows{
  InputRow{"perVch",   "Vch 百分比",       "%",   [](const Inputs& i) -> double { return i.perVch; }},
  InputRow{"perVoc",   "Voc 百分比",       "%",   [](const Inputs& i) -> double { return i.perVoc; }},
  InputRow{"perVf",    "Vf 百分比",        "%",   [](const Inputs& i) -> double { return i.perVf; }},
  InputRow{"perItc",   "Itc 百分比",       "%",   [](const Inputs& i) -> double { return i.perItc; }},
  InputRow{"perIoct",  "Ioct 百分比",      "%",   [](const Inputs& i) -> double { return i.perIoct; }},
  InputRow{"perIbulk", "Ibulk 百分比",     "%",   [](const Inputs& i) -> double { return i.perIbulk; }},
  InputRow{"pVRALV",   "电池额定电压",     "V",   [](const Inputs& i) -> double { return i.pVRALV; }},
  InputRow{"pVRALAH",  "电池容量",         "Ah",  [](const Inputs& i) -> double { return i.pVRALAH; }},
  InputRow{"pROVC1",   "ROVC1 输入值",     kKOhm, [](const Inputs& i) -> double { return i.pROVC1; }},
  InputRow{"pRSET",    "RSET 输入值",      kKOhm, [](const Inputs& i) -> double { return i.pRSET; }},
  InputRow{"pRS",      "RS 输入值",        "Ω",   [](const Inputs& i) -> double { return i.pRS; }},
  InputRow{"pRP",      "RS3//RS4 输入值",  kKOhm, [](const Inputs& i) -> double { return i.pRP; }},
};
// clang-format on

struct FieldRow {
  std::string_view name, label, unit;
  float DesignState::*field;
};
// clang-format off
constexpr std::array kCalculatedRows{
  FieldRow{"pRS1",   "RS1 计算值",      kKOhm, &DesignState::pRS1},
  FieldRow{"pRS2",   "RS2 计算值",      kKOhm, &DesignState::pRS2},
  FieldRow{"pRS3",   "RS3 计算值",      kKOhm, &DesignState::pRS3},
  FieldRow{"pRS4",   "RS4 计算值",      kKOhm, &DesignState::pRS4},
  FieldRow{"pRG1",   "RG1 计算值",      kKOhm, &DesignState::pRG1},
  FieldRow{"pRG2",   "RG2 计算值",      kKOhm, &DesignState::pRG2},
  FieldRow{"pROVC2", "ROVC2 计算值",    kKOhm, &DesignState::pROVC2},
  FieldRow{"pRH",    "RS1+RS2 计算值",  kKOhm, &DesignState::pRH},
};
constexpr std::array kChosenRows{
  FieldRow{"RS1",   "RS1 选定值",   kKOhm, &DesignState::pFRS1},
  FieldRow{"RS2",   "RS2 选定值",   kKOhm, &DesignState::pFRS2},
  FieldRow{"RS3",   "RS3 选定值",   kKOhm, &DesignState::pFRS3},
  FieldRow{"RS4",   "RS4 选定值",   kKOhm, &DesignState::pFRS4},
  FieldRow{"RG1",   "RG1 选定值",   kKOhm, &DesignState::pFRG1},
  FieldRow{"RG2",   "RG2 选定值",   kKOhm, &DesignState::pFRG2},
  FieldRow{"ROVC2", "ROVC2 选定值", kKOhm, &DesignState::pFROVC2},
};

struct SetpointRow {
  std::string_view name, unit;
  float DesignState::*requested;
  float DesignState::*achieved;
  float DesignState::*percent;
  advisor::Band advisor::WorstCase::*band;
};
constexpr std::array kSetpointRows{
  SetpointRow{"Vch",   "V",  &DesignState::pVch,   &DesignState::pFVch,   &DesignState::perFVch,   &advisor::WorstCase::vch},
  SetpointRow{"Voc",   "V",  &DesignState::pVoc,   &DesignState::pFVoc,   &DesignState::perFVoc,   &advisor::WorstCase::voc},
  SetpointRow{"Vf",    "V",  &DesignState::pVf,    &DesignState::pFVf,    &DesignState::perFVf,    &advisor::WorstCase::vf},
  SetpointRow{"Itc",   "mA", &DesignState::pItc,   &DesignState::pFItc,   &DesignState::perFItc,   &advisor::WorstCase::itc},
  SetpointRow{"Ioct",  "A",  &DesignState::pIoct,  &DesignState::pFIoct,  &DesignState::perFIoct,  &advisor::WorstCase::ioct},
  SetpointRow{"Ibulk", "A",  &DesignState::pIbulk, &DesignState::pFIbulk, &DesignState::perFIbulk, &advisor::WorstCase::ibulk},
};
// clang-format on

template <std::size_t N>
std::vector<Quantity> Fields(const std::array<FieldRow, N>& rows, const DesignState& state) {
  std::vector<Quantity> out;
  for (const FieldRow& r : rows) out.push_back({r.name, r.label, r.unit, state.*r.field});
  return out;
}

}  // namespace

Report Build(const DesignState& afterReverse, const advisor::Tolerances& tolerances) {
  Report r;
  r.tolerances = tolerances;
  const Inputs inputs = engine::InputsOf(afterReverse);
  for (const InputRow& row : kInputRows) {
    r.inputs.push_back({row.name, row.label, row.unit, row.read(inputs)});
  }
  r.calculated = Fields(kCalculatedRows, afterReverse);
  r.chosen = Fields(kChosenRows, afterReverse);
  const advisor::WorstCase worst = advisor::Worst(afterReverse, tolerances);
  for (const SetpointRow& row : kSetpointRows) {
    const double requested = afterReverse.*row.requested;
    const double achieved = afterReverse.*row.achieved;
    const double error = Deviation(achieved, requested);
    r.achieved.push_back(
        {row.name, row.unit, requested, achieved, afterReverse.*row.percent, error});
    r.worst.push_back({row.name, row.unit, worst.*row.band});
  }
  r.checks = advisor::Check(afterReverse, tolerances);
  return r;
}

}  // namespace report
