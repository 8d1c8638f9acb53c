#include "cli/report_command.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "advisor/limits.h"
#include "cli/printable.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "fileio/capped_read.h"
#include "fileio/reason_text.h"
#include "fileio/safe_write.h"
#include "paramfile/param_set.h"
#include "paramfile/refusal_text.h"
#include "report/design_file.h"
#include "report/picks.h"
#include "report/report.h"
#include "uc3909/version.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {
namespace {

constexpr std::string_view kStandardInputName = "标准输入";

// The picks in a design file's order of `chosen`.
constexpr std::array<engine::Input, 7> kChosenInputs{
    engine::Input::FRS1, engine::Input::FRS2, engine::Input::FRS3,  engine::Input::FRS4,
    engine::Input::FRG1, engine::Input::FRG2, engine::Input::FROVC2};

// What the file gave: the design's inputs imported into the record, and,
// from a design file, its picks and settings.
struct Imported {
  std::optional<std::string> refusal;  // why the file was refused
  std::optional<report::Picks> picks;
  report::DesignSettings settings;
};

Imported Import(const fileio::BytesRead& read, engine::DesignState& state) {
  if (read.error) return {fileio::ReasonText(read.error), {}, {}};
  paramfile::ParameterSet inputs;
  Imported imported;
  if (report::LooksLikeDesignFile(read.bytes)) {
    report::DesignFileRead design = report::ParseDesignFile(read.bytes);
    if (!design.file) return {std::move(design.refusal), {}, {}};
    inputs = design.file->inputs;
    imported.settings = design.file->settings;
    if (design.file->chosen) {
      report::Picks picks{};
      for (std::size_t i = 0; i < picks.size(); ++i) {
        picks[i] = {kChosenInputs[i], (*design.file->chosen)[i]};
      }
      imported.picks = picks;
    }
  } else {
    const paramfile::ParseResult parsed = paramfile::Parse(read.bytes);
    if (!parsed.set) return {paramfile::ImportRefusalText({}, parsed.error), {}, {}};
    inputs = *parsed.set;
  }
  engine::DesignState next = state;
  const paramfile::ImportResult loaded = paramfile::ApplyImport(next, inputs);
  if (!loaded.ok()) return {paramfile::ImportRefusalText({}, loaded.error), {}, {}};
  // As the window's entry controls take the imported values.
  engine::EnterAsShown(next, loaded.updates);
  state = next;
  return imported;
}

// Why the advice is empty, and what would help.
std::string NoChoice(const report::Advice& advice, bool freeRp) {
  if (advice.dividers.empty()) {
    if (!freeRp) {
      return "注意：所选系列中没有 RS3//RS4 在输入值 ±" +
             engine::format::Significant(advisor::kRpSpread * 100, 3) +
             "% 以内的分压电阻组合；可加 --free-rp 放开 RS3//RS4，或用更细的系列（如 --series "
             "e96）";
    }
    return "注意：所选系列中没有可用的分压电阻组合（需要 Vch、Voc、Vf 均大于零）";
  }
  if (!advice.gain) return "注意：没有可用的增益电阻组合（需要 RSET、RS、Itc 和 Ibulk 均大于零）";
  return "注意：没有可用的过充电阻 ROVC2（需要 ROVC1、RS 和 Ioct 均大于零）";
}

// The day in the user's time zone, as the window's report writes it.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[16] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The last part of a path, as the report names the design's file.
std::string FileName(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return ValidUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

void Say(const Program& program, std::string_view line) {
  const std::string text = std::string(program.name) + ": " + Printable(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool WriteOut(const Program& program, std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (written && std::fflush(stdout) == 0) return true;
  const int cause = errno;
  Say(program, "无法写入标准输出：" +
                   (cause != 0 ? fileio::SystemErrorText(cause) : std::string("未知错误")));
  return false;
}

Made MakeReport(const ReportOptions& options, const Program& program,
                const fileio::BytesRead& read) {
  const bool standardInput = options.file == kStandardInput;
  engine::DesignState state;
  const Imported imported = Import(read, state);
  if (imported.refusal) {
    const std::string name = standardInput ? std::string(kStandardInputName) : options.file;
    return {kExitFileRefused, {}, "无法导入 " + name + "：" + *imported.refusal, 0};
  }

  // An option overrides the design file's setting, which overrides the default.
  const report::DesignSettings& file = imported.settings;
  const Series series = options.series.value_or(file.series);
  const bool freeRp = options.freeRp.value_or(file.freeRp);
  advisor::Judgement judgement;
  judgement.chemistry = options.chemistry.value_or(file.chemistry);
  judgement.tolerances.resistor =
      options.tolerancePercent ? *options.tolerancePercent / 100.0 : file.tolerance;
  const double spread = freeRp ? std::numeric_limits<double>::infinity() : advisor::kRpSpread;

  const engine::Outcome calculated = engine::Calculate(state);
  if (calculated.refusal) return {kExitRefused, {}, *calculated.refusal, 0};
  std::optional<report::Picks> picks = imported.picks;
  if (!picks) {
    const report::Advice advice =
        report::Advise(state, series, 1, spread, judgement.allowances, judgement.chemistry);
    picks = report::PicksOf(advice);
    if (!picks) return {kExitRefused, {}, NoChoice(advice, freeRp), 0};
  }
  const engine::Outcome reversed = report::ApplyPicks(state, *picks);
  if (reversed.refusal) return {kExitRefused, {}, *reversed.refusal, 0};

  report::Settings settings;
  settings.series = series;
  settings.rpSpread = spread;
  settings.fileName = standardInput ? std::string(kStandardInputName) : FileName(options.file);
  settings.date = Today();
  settings.version = uc3909::kVersion;
  const report::Built built = report::Build(state, judgement, settings);
  if (!built.report) return {kExitRefused, {}, built.refusal, 0};
  Made made{kExitOk, {}, {}, 0};
  switch (options.format) {
    case Format::Text:
      made.bytes = report::Text(*built.report);
      break;
    case Format::Json:
      made.bytes = report::Json(*built.report);
      break;
    case Format::Csv:
      made.bytes = report::Csv(*built.report);
      break;
    case Format::Bom:
      made.bytes = report::BomCsv(*built.report);
      break;
    case Format::Pdf: {
      std::string refusal;
      made.bytes = program.pdf ? program.pdf(*built.report, refusal) : std::string();
      if (made.bytes.empty()) {
        return {kExitUsage,
                {},
                "无法生成 PDF：" + (refusal.empty() ? std::string("未知错误") : refusal),
                0};
      }
      break;
    }
  }
  if (options.failOn) {
    const auto& checks = built.report->data.checks;
    made.failing = static_cast<int>(std::count_if(checks.begin(), checks.end(), [&](const auto& f) {
      return static_cast<int>(f.level) >= static_cast<int>(*options.failOn);
    }));
  }
  return made;
}

int RunReport(const ReportOptions& options, const Program& program) {
  // A design file is a few hundred bytes, as a parameter file is.
  constexpr std::size_t kCap = std::max(paramfile::kMaxTextBytes, report::kMaxDesignFileBytes);
  const fileio::BytesRead read = options.file == kStandardInput
                                     ? fileio::ReadCappedDescriptor(fileno(stdin), kCap)
                                     : fileio::ReadCappedFile(options.file, kCap);
  const Made made = MakeReport(options, program, read);
  if (made.status != kExitOk) {
    Say(program, made.message);
    return made.status;
  }
  if (options.output.empty()) {
    if (!WriteOut(program, made.bytes)) return kExitUsage;
  } else if (const fileio::Error error = fileio::WriteFileSafely(options.output, made.bytes)) {
    Say(program, "无法写入 " + options.output + "：" + fileio::ReasonText(error) +
                     (error.existed ? std::string(fileio::kOldFileKept) : std::string()));
    return kExitUsage;
  }
  if (made.failing > 0) {
    Say(program, "有 " + std::to_string(made.failing) + " 项检查结果达到 " +
                     std::string(report::LevelLabel(*options.failOn)) + " 或更严重（--fail-on）");
    return kExitFailOn;
  }
  return kExitOk;
}

}  // namespace cli
