// Every display the engine names is a control of the window of the kind it
// needs; the engine knows no controls, so the window checks its tables here,
// at compile time.

#include <array>
#include <cstddef>

#include "engine/inputs.h"
#include "engine/network_steps.h"
#include "engine/setpoint_rules.h"
#include "ui/layout_table.h"

namespace ui {
namespace {

using namespace engine;

static_assert(layout::AllAre(
                  kInputs, [](const InputRow& r) { return r.display; }, layout::kEntryList),
              "an input's display is no list of the layout");

// The twelve inputs are typed into entry fields (the percentages) and lists
// (the battery and the given resistors); the report's names for them are the
// window's accessible names, written once in the layout.
inline constexpr std::array kFieldOrList{layout::Entry, layout::List};
static_assert(layout::AllAre(
                  kInputFields, [](const InputField& f) { return f.control; }, kFieldOrList),
              "an input's control is no entry field or list of the layout");
constexpr bool LabelsAreAccessibleNames() {
  for (const InputField& f : kInputFields) {
    const std::size_t row = layout::IndexOf(f.control);
    if (row == layout::kNoControl || layout::kControls[row].accessibleName != f.label) return false;
  }
  return true;
}
static_assert(LabelsAreAccessibleNames(),
              "an input's label is not its control's accessible name in the layout");

static_assert(layout::AllAre(
                  setpoint_rules::kRules,
                  [](const setpoint_rules::SetpointRule& r) { return r.valueDisplay; },
                  layout::kResultLabel),
              "a set-point's value display is no result label of the layout");
static_assert(layout::AllAre(
                  setpoint_rules::kRules,
                  [](const setpoint_rules::SetpointRule& r) { return r.percentDisplay; },
                  layout::kEntryField),
              "a set-point's percentage display is no entry field of the layout");

// A step that shows its result names a result label; tests and hidden
// formulas name none.
template <typename Steps>
constexpr bool LabelsAreResults(const Steps& steps) {
  for (const network_steps::Step& step : steps) {
    if (!step.label.empty() && !layout::IsOneOf(step.label, layout::kResultLabel)) return false;
  }
  return true;
}
static_assert(LabelsAreResults(network_steps::kCalculateSteps),
              "a calculation step shows its result in no result label of the layout");
static_assert(LabelsAreResults(network_steps::kReverseSteps),
              "a back-calculation step shows its result in no result label of the layout");

}  // namespace
}  // namespace ui
