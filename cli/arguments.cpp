#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/limits.h"
#include "cli/printable.h"
#include "engine/format.h"
#include "report/report.h"

namespace cli {
namespace {

struct OptionRow {
  std::string_view shortName;  // empty when there is none
  std::string_view name;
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

struct FormatName {
  std::string_view name;
  Format format;
  std::string_view label;
};
// clang-format off
constexpr FormatName kFormatNames[] = {
  {"text", Format::Text, "文本（默认）"},
  {"json", Format::Json, "JSON"},
  {"csv",  Format::Csv,  "CSV"},
  {"bom",  Format::Bom,  "物料清单 CSV"},
  {"pdf",  Format::Pdf,  "PDF（须给 --output）"},
};
// clang-format on

// A resistor of 100 % tolerance may be zero ohms: the worst case is then
// undefined.
constexpr double kToleranceLimit = 100.0;

// The program that draws PDFs, named where one without them is asked for one.
constexpr std::string_view kPdfProgram = "uc3909-design";

std::string FormatNames() {
  std::string out;
  for (const FormatName& f : kFormatNames) out.append(out.empty() ? "" : "|").append(f.name);
  return out;
}

std::string FormatLabels() {
  std::string out;
  for (const FormatName& f : kFormatNames) out.append(out.empty() ? "" : "、").append(f.label);
  return out;
}

// The chemistries by their Chinese names, the default marked.
std::string ChemistryLabels() {
  std::string out;
  for (advisor::Chemistry c : advisor::kAllChemistries) {
    out.append(out.empty() ? "" : "、").append(advisor::DataOf(c).name);
    if (c == kDefaultChemistry) out += "（默认）";
  }
  return out;
}

std::string Percent(double percent) {
  return engine::format::Significant(percent, 3);
}

const std::vector<OptionRow>& Options() {
  static const std::vector<OptionRow> rows{
      {"h", "help", "", "显示本帮助并退出"},
      {"v", "version", "", "显示版本并退出"},
      {"", "report", "FILE|-",
       "读入参数文件或设计文件（- 为标准输入），计算、选值、反推并打印报告，不开窗口"},
      {"", "series", report::SeriesNames("|"),
       "选值的系列：标准值表（默认）或 IEC 60063 的 E 系列"},
      {"", "free-rp", "",
       "RS3//RS4 可偏离参数文件中的值（默认在其 ±" + Percent(advisor::kRpSpread * 100) + "% 内）"},
      {"", "chemistry", report::ChemistryNames("|"), "电池类型：" + ChemistryLabels()},
      {"", "tolerance", "PERCENT",
       "电阻误差，百分数，用于最坏情况与合格率（默认 " + Percent(kDefaultTolerancePercent) + "）"},
      {"", "format", FormatNames(), "报告格式：" + FormatLabels()},
      {"", "output", "PATH", "把报告安全地写入该文件，而不是标准输出"},
      {"", "fail-on", FailLevelNames(),
       "有该级别或更严重的检查结果时以状态 " + std::to_string(kExitFailOn) + " 退出"},
  };
  return rows;
}

std::string Dashed(const OptionRow& row) {
  return "--" + std::string(row.name);
}

Request Usage(std::string message) {
  Request request;
  request.kind = Request::Kind::UsageError;
  request.message = std::move(message);
  return request;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<double> ReadTolerance(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  if (!std::isfinite(value) || value < 0.0 || value >= kToleranceLimit) return std::nullopt;
  return value;
}

std::string InvalidValue(const OptionRow& row, std::string_view text) {
  std::string choices = row.valueName;
  std::string listed;
  for (char c : choices) {
    if (c == '|') {
      listed += "、";
    } else {
      listed += c;
    }
  }
  return Dashed(row) + " 的值“" + Printable(text) + "”无效，应为 " + listed;
}

// The argument's option name without its dashes and any "=value".
std::string_view Bare(std::string_view argument) {
  argument = argument.substr(0, argument.find('='));
  while (argument.starts_with('-')) argument.remove_prefix(1);
  return argument;
}

struct Given {
  std::size_t row;
  std::string value;
};

}  // namespace

std::string HelpText(const Program& program) {
  const std::string name(program.name);
  std::string text = "用法：\n";
  if (program.window) text += "  " + name + "                打开设计窗口\n";
  text += "  " + name + " --report FILE|- [--series " + report::SeriesNames("|") +
          "] [--free-rp]\n"
          "                [--chemistry " +
          report::ChemistryNames("|") +
          "] [--tolerance PERCENT]\n"
          "                [--format " +
          FormatNames() +
          "] [--output PATH]\n"
          "                [--fail-on " +
          FailLevelNames() +
          "]\n"
          "  " +
          name +
          " --help | --version\n"
          "\n"
          "UC3909 铅酸蓄电池充电器外围电阻网络设计。\n"
          "首个非空白字符为“{”的文件是设计文件：其设置在未由选项给出时生效，"
          "其选定值直接使用。\n";
  if (!program.pdf) text += "PDF 报告须用 " + std::string(kPdfProgram) + "。\n";
  text += "\n选项：\n";
  std::vector<std::string> names;
  std::size_t width = 0;
  for (const OptionRow& row : Options()) {
    std::string option = !row.shortName.empty() ? "-" + std::string(row.shortName) + ", " : "";
    option += Dashed(row);
    if (!row.valueName.empty()) option += " " + row.valueName;
    width = std::max(width, option.size());
    names.push_back(option);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += "  " + names[i] + std::string(width + 2 - names[i].size(), ' ') +
            Options()[i].description + "\n";
  }
  text += "\n退出状态：" + std::to_string(kExitOk) + " 成功；" + std::to_string(kExitUsage) +
          " 用法错误、写出报告失败" + (program.window ? "或没有图形显示" : "") + "；\n" +
          "          " + std::to_string(kExitFileRefused) + " 文件被拒绝；" +
          std::to_string(kExitRefused) + " 计算、选值或反推被拒绝；\n" + "          " +
          std::to_string(kExitFailOn) + " 有 --fail-on 所给级别或更严重的检查结果。\n";
  return text;
}

Request ParseArguments(const std::vector<std::string>& arguments, const Program& program) {
  const std::vector<OptionRow>& rows = Options();
  const auto index = [&rows](std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].name == name) return i;
    }
    return rows.size();
  };

  std::vector<Given> given;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "-platform" and the like are the window toolkit's options, not ours:
    // a single-dash word is read as one (unknown) option, not as letters.
    const std::size_t equals = argument.find('=');
    const std::string_view typed = std::string_view(argument).substr(0, equals);
    const bool doubleDash = typed.starts_with("--");
    const std::string_view bare = Bare(argument);
    std::size_t row = rows.size();
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (rows[k].name == bare || (!doubleDash && rows[k].shortName == bare && !bare.empty())) {
        row = k;
      }
    }
    if (row == rows.size()) return Usage("未知选项 " + Printable(typed));
    Given option{row, {}};
    if (!rows[row].valueName.empty()) {
      if (equals != std::string::npos) {
        option.value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        option.value = arguments[++i];
      } else {
        return Usage(Dashed(rows[row]) + " 缺少值");
      }
    } else if (equals != std::string::npos) {
      return Usage(Dashed(rows[row]) + " 不带值");
    }
    given.push_back(std::move(option));
  }
  const auto isSet = [&given, &index](std::string_view name) {
    return std::any_of(given.begin(), given.end(),
                       [&](const Given& g) { return g.row == index(name); });
  };
  const auto value = [&given, &index](std::string_view name) -> const std::string& {
    return std::find_if(given.begin(), given.end(),
                        [&](const Given& g) { return g.row == index(name); })
        ->value;
  };

  // --help and --version answer alone: anything beside them is a mistake
  // the user should hear of, not a report silently left out.
  for (std::string_view alone : {std::string_view("help"), std::string_view("version")}) {
    if (!isSet(alone)) continue;
    const OptionRow& row = rows[index(alone)];
    std::string typed = Dashed(row);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      const std::string_view bare = Bare(arguments[i]);
      if (bare == row.name || bare == row.shortName) {
        typed = arguments[i].substr(0, arguments[i].find('='));
        break;
      }
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      const std::string_view bare = Bare(arguments[i]);
      if (bare != row.name && bare != row.shortName) {
        return Usage(Printable(typed) + " 须单独使用，不能再带参数“" + Printable(arguments[i]) +
                     "”");
      }
    }
    Request request;
    request.kind = alone == "help" ? Request::Kind::Help : Request::Kind::Version;
    return request;
  }

  if (!positional.empty()) {
    return Usage("多余的参数“" + Printable(positional.front()) +
                 "”；参数文件请用 --report FILE 给出");
  }
  const bool report = isSet("report");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto count =
        std::count_if(given.begin(), given.end(), [i](const Given& g) { return g.row == i; });
    if (count == 0) continue;
    if (!rows[i].valueName.empty() && count > 1) return Usage(Dashed(rows[i]) + " 只能给一次");
    if (!report) return Usage(Dashed(rows[i]) + " 只能与 --report FILE 一起使用");
  }
  if (!report) {
    return Usage(program.window ? "缺少 --report FILE；不带参数则打开窗口" : "缺少 --report FILE");
  }

  Request request;
  request.kind = Request::Kind::Report;
  ReportOptions& r = request.report;
  r.file = value("report");
  if (r.file.empty()) return Usage("--report 需要一个文件名（- 为标准输入）");

  if (isSet("series")) {
    r.series = report::SeriesNamed(Lower(value("series")));
    if (!r.series) return Usage(InvalidValue(rows[index("series")], value("series")));
  }
  if (isSet("chemistry")) {
    r.chemistry = report::ChemistryNamed(Lower(value("chemistry")));
    if (!r.chemistry) return Usage(InvalidValue(rows[index("chemistry")], value("chemistry")));
  }
  if (isSet("format")) {
    const std::string name = Lower(value("format"));
    const auto* named = std::find_if(std::begin(kFormatNames), std::end(kFormatNames),
                                     [&name](const FormatName& f) { return f.name == name; });
    if (named == std::end(kFormatNames)) {
      return Usage(InvalidValue(rows[index("format")], value("format")));
    }
    r.format = named->format;
  }
  if (isSet("output")) {
    r.output = value("output");
    if (r.output.empty()) return Usage("--output 需要一个文件名");
  }
  if (r.format == Format::Pdf) {
    if (!program.pdf) {
      return Usage("--format pdf 须用 " + std::string(kPdfProgram) + "：" +
                   std::string(program.name) + " 不含绘制 PDF 的图形库");
    }
    if (r.output.empty()) return Usage("--format pdf 须与 --output PATH 一起使用");
  }
  if (isSet("fail-on")) {
    const std::optional<advisor::Level> level = report::LevelNamed(Lower(value("fail-on")));
    if (!level || std::find(kFailLevels.begin(), kFailLevels.end(), *level) == kFailLevels.end()) {
      return Usage(InvalidValue(rows[index("fail-on")], value("fail-on")));
    }
    r.failOn = level;
  }
  if (isSet("free-rp")) r.freeRp = true;
  if (isSet("tolerance")) {
    r.tolerancePercent = ReadTolerance(value("tolerance"));
    if (!r.tolerancePercent) {
      return Usage("--tolerance 的值“" + Printable(value("tolerance")) + "”无效，应为 0 到 " +
                   Percent(kToleranceLimit) + "（不含）之间的百分数");
    }
  }
  return request;
}

}  // namespace cli
