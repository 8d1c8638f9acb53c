#include "cli/report_command.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "advisor/limits.h"
#include "appinfo/app_info.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "fileio/read_file.h"
#include "paramfile/messages.h"
#include "paramfile/param_file.h"
#include "report/picks.h"
#include "report/report.h"
#include "uc3909/version.h"

namespace cli {
namespace {

void Say(std::string_view line) {
  std::string text = std::string(appinfo::kProgramName) + ": ";
  text.append(line).append("\n");
  std::fputs(text.c_str(), stderr);
}

// Standard input read as the file would be: at most the parameter file's
// cap, then parsed and imported all or nothing.
paramfile::ImportFileResult ImportStandardInput(engine::DesignState& state) {
  QFile in;
  // Its descriptor, not its C stream: on Windows the stream takes the end of
  // a pipe for an error.
  if (!in.open(fileno(stdin), QIODevice::ReadOnly)) {
    fileio::Error error;
    error.kind = fileio::ErrorKind::Read;
    error.detail = in.errorString().toStdString();
    return {std::move(error), {}, {}};
  }
  return paramfile::ImportRead(fileio::ReadCapped(in, paramfile::kMaxFileBytes), state);
}

// Why the advice is empty, and what would help.
std::string NoChoice(const report::Advice& advice, const ReportOptions& options) {
  if (advice.dividers.empty()) {
    if (!options.freeRp) {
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

}  // namespace

bool WriteOut(std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (written && std::fflush(stdout) == 0) return true;
  const int cause = errno;
  Say("无法写入标准输出：" + std::string(cause != 0 ? std::strerror(cause) : "未知错误"));
  return false;
}

int RunReport(const ReportOptions& options) {
  const bool standardInput = options.file == QLatin1String(kStandardInput);
  engine::DesignState state;
  const paramfile::ImportFileResult imported =
      standardInput ? ImportStandardInput(state) : paramfile::ImportFile(options.file, state);
  if (!imported.ok()) {
    const QString name = standardInput ? QStringLiteral("标准输入") : options.file;
    Say(QStringLiteral("无法导入 %1：%2")
            .arg(name, paramfile::ImportRefusalReason(imported))
            .toStdString());
    return kExitFileRefused;
  }
  // As the window's entry controls take the imported values.
  engine::EnterAsShown(state, imported.updates);

  const engine::Outcome calculated = engine::Calculate(state);
  if (calculated.refusal) {
    Say(*calculated.refusal);
    return kExitRefused;
  }

  advisor::Judgement judgement;
  judgement.chemistry = options.chemistry;
  judgement.tolerances.resistor = options.tolerancePercent / 100.0;
  const double spread =
      options.freeRp ? std::numeric_limits<double>::infinity() : advisor::kRpSpread;
  const report::Advice advice =
      report::Advise(state, options.series, 1, spread, judgement.allowances, judgement.chemistry);
  const std::optional<report::Picks> picks = report::PicksOf(advice);
  if (!picks) {
    Say(NoChoice(advice, options));
    return kExitRefused;
  }
  const engine::Outcome reversed = report::ApplyPicks(state, *picks);
  if (reversed.refusal) {
    Say(*reversed.refusal);
    return kExitRefused;
  }

  report::Settings settings;
  settings.series = options.series;
  settings.rpSpread = spread;
  settings.fileName = standardInput ? "标准输入" : QFileInfo(options.file).fileName().toStdString();
  settings.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  settings.version = uc3909::kVersion;
  const report::Built built = report::Build(state, judgement, settings);
  if (!built.report) {
    Say(built.refusal);
    return kExitRefused;
  }
  const std::string text =
      options.format == Format::Json ? report::Json(*built.report) : report::Text(*built.report);
  if (!WriteOut(text)) return kExitUsage;

  if (options.failOn) {
    const auto& checks = built.report->data.checks;
    const auto failing = std::count_if(checks.begin(), checks.end(), [&](const auto& f) {
      return static_cast<int>(f.level) >= static_cast<int>(*options.failOn);
    });
    if (failing > 0) {
      Say("有 " + std::to_string(failing) + " 项检查结果达到 " +
          std::string(report::LevelLabel(*options.failOn)) + " 或更严重（--fail-on）");
      return kExitFailOn;
    }
  }
  return kExitOk;
}

}  // namespace cli
