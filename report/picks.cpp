#include "report/picks.h"

#include <optional>
#include <string>

#include "engine/numeric.h"

namespace report {

Advice Advise(const engine::DesignState& calculated, advisor::Series series,
              std::size_t dividerCount, double rpSpread, const advisor::Allowances& allowances,
              std::optional<advisor::Chemistry> chemistry) {
  Advice advice;
  advice.dividers =
      advisor::BestDividers(calculated, series, dividerCount, rpSpread, allowances, chemistry);
  const std::vector<advisor::GainChoice> gains =
      advisor::BestGains(calculated, series, 1, allowances);
  if (!gains.empty()) advice.gain = gains.front();
  const std::vector<advisor::OverchargeChoice> overcharges =
      advisor::BestOvercharge(calculated, series, 1);
  if (!overcharges.empty()) advice.overcharge = overcharges.front();
  return advice;
}

std::optional<Picks> PicksOf(const Advice& advice, std::size_t divider) {
  if (divider >= advice.dividers.size() || !advice.gain || !advice.overcharge) return std::nullopt;
  const advisor::DividerChoice& d = advice.dividers[divider];
  using engine::Input;
  return Picks{{{Input::FRS1, d.rs1},
                {Input::FRS2, d.rs2},
                {Input::FRS3, d.rs3},
                {Input::FRS4, d.rs4},
                {Input::FRG1, advice.gain->rg1},
                {Input::FRG2, advice.gain->rg2},
                {Input::FROVC2, advice.overcharge->rovc2}}};
}

engine::DisplayUpdates PickTexts(const Picks& picks) {
  engine::DisplayUpdates updates;
  for (const Pick& p : picks) {
    updates.push_back({std::string(engine::InputDisplay(p.input)), engine::FormatGeneral(p.value)});
  }
  return updates;
}

engine::Outcome ApplyPicks(engine::DesignState& state, const Picks& picks) {
  engine::DesignState next = state;
  const engine::DisplayUpdates texts = PickTexts(picks);
  for (std::size_t i = 0; i < picks.size(); ++i) {
    if (!engine::SetInput(next, picks[i].input, engine::ReadLenient(texts[i].text))) {
      return {"注意：选定值超出单精度浮点数的范围", {}};
    }
  }
  state = next;
  return engine::Reverse(state);
}

}  // namespace report
