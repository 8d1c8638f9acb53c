#include "cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "appinfo/app_info.h"
#include "cli/display.h"
#include "uc3909/version.h"

namespace cli {

namespace {

struct OptionRow {
  const char* shortName;  // empty when there is none
  const char* name;
  const char* valueName;  // empty for a flag
  const char* description;
};

// clang-format off
constexpr OptionRow kOptions[] = {
    {"h", "help",      "",              "显示本帮助并退出"},
    {"v", "version",   "",              "显示版本并退出"},
    {"",  "report",    "FILE",          "读入参数文件，计算、选值、反推并打印报告，不开窗口"},
    {"",  "series",    "table|e24|e96", "选值的系列：标准值表（默认）、E24 或 E96"},
    {"",  "free-rp",   "",              "RS3//RS4 可偏离参数文件中的值（默认在其 ±25% 内）"},
    {"",  "tolerance", "PERCENT",       "电阻误差，百分数，用于最坏情况（默认 1）"},
    {"",  "format",    "text|json",     "报告格式：文本（默认）或 JSON"},
};
// clang-format on

constexpr std::string_view kReportOption = "report";

struct SeriesName {
  std::string_view name;
  Series series;
};
constexpr SeriesName kSeriesNames[] = {
    {"table", Series::Table}, {"e24", Series::E24}, {"e96", Series::E96}};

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
  const QString program = QString::fromLatin1(appinfo::kProgramName);
  QString text = QStringLiteral("用法：\n  ") + program +
                 QStringLiteral("                打开设计窗口\n  ") + program +
                 QStringLiteral(
                     " --report FILE [--series table|e24|e96] [--free-rp]\n"
                     "                [--tolerance PERCENT] [--format text|json]\n"
                     "\n"
                     "UC3909 铅酸蓄电池充电器外围电阻网络设计。\n"
                     "\n"
                     "选项：\n");
  std::vector<QString> names;
  qsizetype width = 0;
  for (const OptionRow& row : kOptions) {
    QString name = *row.shortName ? QStringLiteral("-%1, ").arg(Q(row.shortName)) : QString();
    name += Dashed(row);
    if (*row.valueName) name += QLatin1Char(' ') + Q(row.valueName);
    width = std::max(width, name.size());
    names.push_back(name);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += QStringLiteral("  ") + names[i].leftJustified(width + 2) + Q(kOptions[i].description) +
            QLatin1Char('\n');
  }
  text += QStringLiteral(
      "\n"
      "退出状态：0 成功；1 用法错误或没有图形显示；\n"
      "          2 参数文件被拒绝；3 计算或反推被拒绝。\n");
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

// The row of a choice list whose name the text is, in any letter case.
template <typename Row, std::size_t N>
const Row* FindName(const Row (&rows)[N], const QString& text) {
  for (const Row& row : rows) {
    if (text.compare(Q(row.name), Qt::CaseInsensitive) == 0) return &row;
  }
  return nullptr;
}

}  // namespace

Request ParseArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-platform" and the like are Qt's window options, not ours: read a
  // single-dash word as one (unknown) option rather than as letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  std::vector<QCommandLineOption> options;
  for (const OptionRow& row : kOptions) {
    QStringList names{Q(row.name)};
    if (*row.shortName) names.prepend(Q(row.shortName));
    options.emplace_back(names, Q(row.description), Q(row.valueName));
    parser.addOption(options.back());
  }
  const auto option = [&](std::string_view name) -> const QCommandLineOption& {
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
      if (name == kOptions[i].name) return options[i];
    }
    Q_UNREACHABLE();
  };

  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
      return Usage(QStringLiteral("未知选项 %1").arg(TypedOption(arguments, unknown.first())));
    }
    return Usage(parser.errorText().simplified());
  }
  if (parser.isSet(option("help"))) return {Request::Kind::Help, {}, {}};
  if (parser.isSet(option("version"))) return {Request::Kind::Version, {}, {}};

  const QStringList stray = parser.positionalArguments();
  if (!stray.isEmpty()) {
    return Usage(
        QStringLiteral("多余的参数“%1”；参数文件请用 --report FILE 给出").arg(stray.first()));
  }
  const bool report = parser.isSet(option(kReportOption));
  for (const OptionRow& row : kOptions) {
    const QCommandLineOption& o = option(row.name);
    if (!parser.isSet(o)) continue;
    if (*row.valueName && parser.values(o).size() > 1) {
      return Usage(QStringLiteral("%1 只能给一次").arg(Dashed(row)));
    }
    if (!report) return Usage(QStringLiteral("%1 只能与 --report FILE 一起使用").arg(Dashed(row)));
  }
  if (!report) return Usage(QStringLiteral("缺少 --report FILE；不带参数则打开窗口"));

  Request request;
  request.kind = Request::Kind::Report;
  ReportOptions& r = request.report;
  r.file = parser.value(option(kReportOption));
  if (r.file.isEmpty()) return Usage(QStringLiteral("--report 需要一个文件名"));

  if (parser.isSet(option("series"))) {
    const QString text = parser.value(option("series"));
    const SeriesName* found = FindName(kSeriesNames, text);
    if (found == nullptr) {
      return Usage(QStringLiteral("--series 的值“%1”无效，应为 table、e24 或 e96").arg(text));
    }
    r.series = found->series;
  }
  if (parser.isSet(option("format"))) {
    const QString text = parser.value(option("format"));
    const FormatName* found = FindName(kFormatNames, text);
    if (found == nullptr) {
      return Usage(QStringLiteral("--format 的值“%1”无效，应为 text 或 json").arg(text));
    }
    r.format = found->format;
  }
  r.freeRp = parser.isSet(option("free-rp"));
  if (parser.isSet(option("tolerance"))) {
    const QString text = parser.value(option("tolerance"));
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
      std::fputs(HelpText().toUtf8().constData(), stdout);
      return 0;
    case Request::Kind::Version:
      std::printf("%s %s\n", appinfo::kProgramName, uc3909::kVersion);
      return 0;
    case Request::Kind::Report:
      return RunReport(request.report);
    case Request::Kind::UsageError:
      break;
  }
  std::fprintf(stderr, "%s: %s\n", appinfo::kProgramName, request.message.toUtf8().constData());
  return 1;
}

}  // namespace cli
