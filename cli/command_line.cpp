#include "cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/limits.h"
#include "appinfo/app_info.h"
#include "cli/display.h"
#include "engine/format.h"
#include "report/report.h"
#include "uc3909/version.h"

namespace cli {

namespace {

struct OptionRow {
  std::string shortName;  // empty when there is none
  std::string name;
  std::string valueName;  // empty for a flag
  std::string description;
};

// The levels --fail-on takes: a check can be told to fail on these only.
constexpr std::array kFailLevels{advisor::Level::Warning, advisor::Level::Error};

std::string FailLevelNames() {
  std::string out;
  for (advisor::Level level : kFailLevels) {
    out.append(out.empty() ? "" : "|").append(report::LevelName(level));
  }
  return out;
}

const std::vector<OptionRow>& Options() {
  static const std::vector<OptionRow> rows{
      {"h", "help", "", "显示本帮助并退出"},
      {"v", "version", "", "显示版本并退出"},
      {"", "report", "FILE|-",
       "读入参数文件（- 为标准输入），计算、选值、反推并打印报告，不开窗口"},
      {"", "series", report::SeriesNames("|"),
       "选值的系列：标准值表（默认）或 IEC 60063 的 E 系列"},
      {"", "free-rp", "",
       "RS3//RS4 可偏离参数文件中的值（默认在其 ±" +
           engine::format::Significant(advisor::kRpSpread * 100, 3) + "% 内）"},
      {"", "chemistry", report::ChemistryNames("|"), "电池类型：阀控式 AGM（默认）、胶体、富液式"},
      {"", "tolerance", "PERCENT", "电阻误差，百分数，用于最坏情况与合格率（默认 1）"},
      {"", "format", "text|json", "报告格式：文本（默认）或 JSON"},
      {"", "fail-on", FailLevelNames(), "有该级别或更严重的检查结果时以状态 4 退出"},
  };
  return rows;
}

constexpr std::string_view kReportOption = "report";

struct FormatName {
  std::string_view name;
  Format format;
};
constexpr FormatName kFormatNames[] = {{"text", Format::Text}, {"json", Format::Json}};

// A resistor of 100 % tolerance may be zero ohms: the worst case is then
// undefined.
constexpr double kToleranceLimit = 100.0;

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Dashed(const OptionRow& row) {
  return QStringLiteral("--") + Q(row.name);
}

QString HelpText() {
  QString text = QStringLiteral(
                     "用法：\n"
                     "  %1                打开设计窗口\n"
                     "  %1 --report FILE|- [--series %2] [--free-rp]\n"
                     "                [--chemistry %3] [--tolerance PERCENT]\n"
                     "                [--format text|json] [--fail-on %4]\n"
                     "  %1 --help | --version\n"
                     "\n"
                     "UC3909 铅酸蓄电池充电器外围电阻网络设计。\n"
                     "\n"
                     "选项：\n")
                     .arg(QString::fromLatin1(appinfo::kProgramName), Q(report::SeriesNames("|")),
                          Q(report::ChemistryNames("|")), Q(FailLevelNames()));
  std::vector<QString> names;
  qsizetype width = 0;
  for (const OptionRow& row : Options()) {
    QString name =
        !row.shortName.empty() ? QStringLiteral("-%1, ").arg(Q(row.shortName)) : QString();
    name += Dashed(row);
    if (!row.valueName.empty()) name += QLatin1Char(' ') + Q(row.valueName);
    width = std::max(width, name.size());
    names.push_back(name);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += QStringLiteral("  ") + names[i].leftJustified(width + 2) + Q(Options()[i].description) +
            QLatin1Char('\n');
  }
  text += QStringLiteral(
      "\n"
      "退出状态：0 成功；1 用法错误、写标准输出失败或没有图形显示；\n"
      "          2 参数文件被拒绝；3 计算、选值或反推被拒绝；\n"
      "          4 有 --fail-on 所给级别或更严重的检查结果。\n");
  return text;
}

Request Usage(const QString& message) {
  Request request;
  request.kind = Request::Kind::UsageError;
  request.message = message;
  return request;
}

// The argument as the user typed it (up to any "=value"), for an option the
// parser names without its dashes.
QString TypedOption(const QStringList& arguments, const QString& name) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    QString typed = arguments[i].section(QLatin1Char('='), 0, 0);
    QString bare = typed;
    while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
    if (bare == name && typed != bare) return typed;
  }
  return QStringLiteral("--") + name;
}

std::optional<double> ReadTolerance(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const char* end = bytes.constData() + bytes.size();
  double value = 0.0;
  const auto [stop, error] =
      std::from_chars(bytes.constData(), end, value, std::chars_format::fixed);
  if (error != std::errc() || stop != end || bytes.isEmpty()) return std::nullopt;
  if (!std::isfinite(value) || value < 0.0 || value >= kToleranceLimit) return std::nullopt;
  return value;
}

// The value of a choice option, read by `named` in any letter case, or a
// usage error that lists the choices.
template <typename Value, typename Named>
std::optional<Value> Choice(const QString& text, Named named) {
  return named(text.toLower().toStdString());
}

QString InvalidValue(const OptionRow& row, const QString& text) {
  QString choices = Q(row.valueName);
  choices.replace(QLatin1Char('|'), QStringLiteral("、"));
  return QStringLiteral("--%1 的值“%2”无效，应为 %3").arg(Q(row.name), text, choices);
}

}  // namespace

Request ParseArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-platform" and the like are Qt's window options, not ours: read a
  // single-dash word as one (unknown) option rather than as letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const std::vector<OptionRow>& rows = Options();
  std::vector<QCommandLineOption> options;
  for (const OptionRow& row : rows) {
    QStringList names{Q(row.name)};
    if (!row.shortName.empty()) names.prepend(Q(row.shortName));
    options.emplace_back(names, Q(row.description), Q(row.valueName));
    parser.addOption(options.back());
  }
  const auto index = [&](std::string_view name) -> std::size_t {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (name == rows[i].name) return i;
    }
    Q_UNREACHABLE();
  };
  const auto isSet = [&](std::string_view name) { return parser.isSet(options[index(name)]); };
  const auto value = [&](std::string_view name) { return parser.value(options[index(name)]); };

  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
      return Usage(QStringLiteral("未知选项 %1").arg(TypedOption(arguments, unknown.first())));
    }
    return Usage(parser.errorText().simplified());
  }
  // --help and --version answer alone: anything beside them is a mistake
  // the user should hear of, not a report silently left out.
  for (std::string_view alone : {std::string_view("help"), std::string_view("version")}) {
    if (!isSet(alone)) continue;
    const OptionRow& row = rows[index(alone)];
    for (qsizetype i = 1; i < arguments.size(); ++i) {
      QString bare = arguments[i].section(QLatin1Char('='), 0, 0);
      while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
      if (bare != Q(row.name) && bare != Q(row.shortName)) {
        return Usage(QStringLiteral("%1 须单独使用，不能再带参数“%2”")
                         .arg(TypedOption(arguments, Q(row.name)), arguments[i]));
      }
    }
    return {alone == "help" ? Request::Kind::Help : Request::Kind::Version, {}, {}};
  }

  const QStringList stray = parser.positionalArguments();
  if (!stray.isEmpty()) {
    return Usage(
        QStringLiteral("多余的参数“%1”；参数文件请用 --report FILE 给出").arg(stray.first()));
  }
  const bool report = isSet(kReportOption);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!parser.isSet(options[i])) continue;
    if (!rows[i].valueName.empty() && parser.values(options[i]).size() > 1) {
      return Usage(QStringLiteral("%1 只能给一次").arg(Dashed(rows[i])));
    }
    if (!report) {
      return Usage(QStringLiteral("%1 只能与 --report FILE 一起使用").arg(Dashed(rows[i])));
    }
  }
  if (!report) return Usage(QStringLiteral("缺少 --report FILE；不带参数则打开窗口"));

  Request request;
  request.kind = Request::Kind::Report;
  ReportOptions& r = request.report;
  r.file = value(kReportOption);
  if (r.file.isEmpty()) return Usage(QStringLiteral("--report 需要一个文件名（- 为标准输入）"));

  if (isSet("series")) {
    const std::optional<Series> series = Choice<Series>(value("series"), report::SeriesNamed);
    if (!series) return Usage(InvalidValue(rows[index("series")], value("series")));
    r.series = *series;
  }
  if (isSet("chemistry")) {
    const auto chemistry = Choice<advisor::Chemistry>(value("chemistry"), report::ChemistryNamed);
    if (!chemistry) return Usage(InvalidValue(rows[index("chemistry")], value("chemistry")));
    r.chemistry = *chemistry;
  }
  if (isSet("format")) {
    const auto format = Choice<Format>(value("format"), [](std::string_view name) {
      for (const FormatName& f : kFormatNames) {
        if (f.name == name) return std::optional<Format>(f.format);
      }
      return std::optional<Format>();
    });
    if (!format) return Usage(InvalidValue(rows[index("format")], value("format")));
    r.format = *format;
  }
  if (isSet("fail-on")) {
    const auto level = Choice<advisor::Level>(value("fail-on"), [](std::string_view name) {
      const std::optional<advisor::Level> named = report::LevelNamed(name);
      if (named && std::find(kFailLevels.begin(), kFailLevels.end(), *named) != kFailLevels.end()) {
        return named;
      }
      return std::optional<advisor::Level>();
    });
    if (!level) return Usage(InvalidValue(rows[index("fail-on")], value("fail-on")));
    r.failOn = *level;
  }
  r.freeRp = isSet("free-rp");
  if (isSet("tolerance")) {
    const QString text = value("tolerance");
    const std::optional<double> tolerance = ReadTolerance(text);
    if (!tolerance) {
      return Usage(
          QStringLiteral("--tolerance 的值“%1”无效，应为 0 到 100（不含）之间的百分数").arg(text));
    }
    r.tolerancePercent = *tolerance;
  }
  return request;
}

std::optional<int> RunCommandLine(int argc, char* argv[]) {
  if (argc <= 1) {
    if (const std::optional<std::string> missing = MissingDisplay()) {
      std::fputs(missing->c_str(), stderr);
      return 1;
    }
    return std::nullopt;
  }

  QCoreApplication app(argc, argv);
  appinfo::SetUpCoreApplication(app);  // without the catalogue Qt's few texts stay English
  const Request request = ParseArguments(QCoreApplication::arguments());
  switch (request.kind) {
    case Request::Kind::Help:
      return WriteOut(HelpText().toStdString()) ? kExitOk : kExitUsage;
    case Request::Kind::Version:
      return WriteOut(std::string(appinfo::kProgramName) + " " + uc3909::kVersion + "\n")
                 ? kExitOk
                 : kExitUsage;
    case Request::Kind::Report:
      return RunReport(request.report);
    case Request::Kind::UsageError:
      break;
  }
  std::fprintf(stderr, "%s: %s\n", appinfo::kProgramName, request.message.toUtf8().constData());
  return kExitUsage;
}

}  // namespace cli
