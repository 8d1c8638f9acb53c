#include "cli/report.h"

#include <array>
#include <cstdio>
#include <limits>
#include <string>

#include "appinfo/app_info.h"
#include "engine/engine.h"
#include "paramfile/messages.h"
#include "paramfile/param_file.h"
#include "report/report.h"

namespace cli {
namespace {

// RS3//RS4 within this fraction of the file's value, unless --free-rp.
constexpr double kRpSpread = 0.25;

void Say(const std::string& line) {
  const std::string text = std::string(appinfo::kProgramName) + ": " + line + "\n";
  std::fputs(text.c_str(), stderr);
}

std::string Utf8(const QString& text) {
  return text.toStdString();
}

// Puts the chosen values into the record as the final lists would; a value
// that does not fit in single precision cannot come from a series.
bool Choose(engine::DesignState& state, const advisor::DividerChoice& divider,
            const advisor::GainChoice& gain, const advisor::OverchargeChoice& overcharge) {
  using engine::Input;
  const std::array<std::pair<Input, double>, 7> picks{{
      {Input::FRS1, divider.rs1},
      {Input::FRS2, divider.rs2},
      {Input::FRS3, divider.rs3},
      {Input::FRS4, divider.rs4},
      {Input::FRG1, gain.rg1},
      {Input::FRG2, gain.rg2},
      {Input::FROVC2, overcharge.rovc2},
  }};
  for (const auto& [input, value] : picks) {
    if (!engine::SetInput(state, input, value)) return false;
  }
  return true;
}

}  // namespace

int RunReport(const ReportOptions& options) {
  engine::DesignState state;
  const paramfile::ImportFileResult imported = paramfile::ImportFile(options.file, state);
  if (!imported.ok()) {
    Say(Utf8(QStringLiteral("无法导入 %1：%2")
                 .arg(options.file, paramfile::ImportRefusalReason(imported))));
    return 2;
  }

  const engine::Outcome calculated = engine::Calculate(state);
  if (calculated.refusal) {
    Say(*calculated.refusal);
    return 3;
  }

  const double spread = options.freeRp ? std::numeric_limits<double>::infinity() : kRpSpread;
  const std::vector<advisor::DividerChoice> dividers =
      advisor::BestDividers(state, options.series, 1, spread);
  const std::vector<advisor::GainChoice> gains = advisor::BestGains(state, options.series, 1);
  const std::vector<advisor::OverchargeChoice> overcharges =
      advisor::BestOvercharge(state, options.series, 1);
  if (dividers.empty() || gains.empty() || overcharges.empty() ||
      !Choose(state, dividers.front(), gains.front(), overcharges.front())) {
    Say("注意：所选系列中没有可用的标准值组合（请检查充电参数与RS3//RS4）");
    return 3;
  }

  const engine::Outcome reversed = engine::Reverse(state);
  if (reversed.refusal) {
    Say(*reversed.refusal);
    return 3;
  }

  advisor::Tolerances tolerances;
  tolerances.resistor = options.tolerancePercent / 100.0;
  const report::Report built = report::Build(state, tolerances);
  const std::string text =
      options.format == Format::Json ? report::Json(built) : report::Text(built);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace cli
