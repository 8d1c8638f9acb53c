#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "engine/engine.h"
#include "report/report.h"

namespace report {
namespace {

// A sound 12 V, 12 Ah design as the window makes it: entered, calculated,
// then the picks RS1 45, RS2 4.5, RS3 10, RS4 100, RG1 2.4, RG2 5.4,
// ROVC2 225 back-calculated (Vf 2.3 x 59.5 / 10 = 13.685 V, Voc 14.8235 V).
engine::DesignState Sound() {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  engine::SetBatteryCapacity(s, 12);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, 114);
  using engine::Input;
  for (auto [input, value] :
       {std::pair{Input::RP, 10.0}, {Input::RSET, 11.5}, {Input::RS, 0.1}, {Input::ROVC1, 10.0}}) {
    EXPECT_TRUE(engine::SetInput(s, input, value));
  }
  EXPECT_FALSE(engine::Calculate(s).refusal.has_value());
  for (auto [input, value] : {std::pair{Input::FRS1, 45.0},
                              {Input::FRS2, 4.5},
                              {Input::FRS3, 10.0},
                              {Input::FRS4, 100.0},
                              {Input::FRG1, 2.4},
                              {Input::FRG2, 5.4},
                              {Input::FROVC2, 225.0}}) {
    EXPECT_TRUE(engine::SetInput(s, input, value));
  }
  EXPECT_FALSE(engine::Reverse(s).refusal.has_value());
  return s;
}

// A reader of just the JSON the report writes, strict about its grammar:
// every value lands under its path ("inputs.perVch", "checks.0.id",
// "worst_case.Vf.low"), numbers parsed with from_chars, strings unescaped.
class JsonReader {
 public:
  explicit JsonReader(std::string text) : s_(std::move(text)) {}

  bool Read() {
    if (!Value("")) return false;
    Blank();
    return i_ == s_.size();
  }
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> strings;
  std::vector<std::string> order;  // paths of the numbers and strings, as written

 private:
  void Blank() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  bool Eat(char c) {
    Blank();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::optional<std::string> String() {
    if (!Eat('"')) return std::nullopt;
    std::string out;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c == '\\') {
        if (i_ >= s_.size()) return std::nullopt;
        const char e = s_[i_++];
        if (e == 'u') {
          if (i_ + 4 > s_.size()) return std::nullopt;
          unsigned code = 0;
          std::from_chars(s_.data() + i_, s_.data() + i_ + 4, code, 16);
          i_ += 4;
          if (code >= 0x80) return std::nullopt;  // the writer escapes only control characters
          c = static_cast<char>(code);
        } else if (e == '"' || e == '\\' || e == '/') {
          c = e;
        } else {
          return std::nullopt;
        }
      } else if (static_cast<unsigned char>(c) < 0x20) {
        return std::nullopt;
      }
      out += c;
    }
    if (!Eat('"')) return std::nullopt;
    return out;
  }
  bool Value(const std::string& path) {
    Blank();
    if (i_ >= s_.size()) return false;
    if (s_[i_] == '{') {
      ++i_;
      if (Eat('}')) return true;
      do {
        const std::optional<std::string> key = String();
        if (!key || !Eat(':') || !Value(path.empty() ? *key : path + "." + *key)) return false;
      } while (Eat(','));
      return Eat('}');
    }
    if (s_[i_] == '[') {
      ++i_;
      if (Eat(']')) return true;
      int n = 0;
      do {
        if (!Value(path + "." + std::to_string(n++))) return false;
      } while (Eat(','));
      return Eat(']');
    }
    if (s_[i_] == '"') {
      const std::optional<std::string> text = String();
      if (!text) return false;
      strings[path] = *text;
      order.push_back(path);
      return true;
    }
    // JSON numbers: no leading '+', no leading zeros, no "inf" or "nan".
    if (s_[i_] == '+' || s_[i_] == 'i' || s_[i_] == 'n') return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(s_.data() + i_, s_.data() + s_.size(), value);
    if (ec != std::errc()) return false;
    i_ = static_cast<std::size_t>(end - s_.data());
    numbers[path] = value;
    order.push_back(path);
    return true;
  }

  std::string s_;
  std::size_t i_ = 0;
};

struct Field {
  const char* path;
  float engine::DesignState::*field;
};
// clang-format off
constexpr Field kJsonFields[] = {
  {"inputs.perVch", &engine::DesignState::perVch},     {"inputs.perVoc", &engine::DesignState::perVoc},
  {"inputs.perVf", &engine::DesignState::perVf},       {"inputs.perItc", &engine::DesignState::perItc},
  {"inputs.perIoct", &engine::DesignState::perIoct},   {"inputs.perIbulk", &engine::DesignState::perIbulk},
  {"inputs.pROVC1", &engine::DesignState::pROVC1},     {"inputs.pRSET", &engine::DesignState::pRSET},
  {"inputs.pRS", &engine::DesignState::pRS},           {"inputs.pRP", &engine::DesignState::pRP},
  {"calculated.pRS1", &engine::DesignState::pRS1},     {"calculated.pRS2", &engine::DesignState::pRS2},
  {"calculated.pRS3", &engine::DesignState::pRS3},     {"calculated.pRS4", &engine::DesignState::pRS4},
  {"calculated.pRG1", &engine::DesignState::pRG1},     {"calculated.pRG2", &engine::DesignState::pRG2},
  {"calculated.pROVC2", &engine::DesignState::pROVC2}, {"calculated.pRH", &engine::DesignState::pRH},
  {"chosen.RS1", &engine::DesignState::pFRS1},         {"chosen.RS2", &engine::DesignState::pFRS2},
  {"chosen.RS3", &engine::DesignState::pFRS3},         {"chosen.RS4", &engine::DesignState::pFRS4},
  {"chosen.RG1", &engine::DesignState::pFRG1},         {"chosen.RG2", &engine::DesignState::pFRG2},
  {"chosen.ROVC2", &engine::DesignState::pFROVC2},
  {"achieved.pFVch", &engine::DesignState::pFVch},     {"achieved.pFVoc", &engine::DesignState::pFVoc},
  {"achieved.pFVf", &engine::DesignState::pFVf},       {"achieved.pFItc", &engine::DesignState::pFItc},
  {"achieved.pFIoct", &engine::DesignState::pFIoct},   {"achieved.pFIbulk", &engine::DesignState::pFIbulk},
  {"achieved.perFVch", &engine::DesignState::perFVch}, {"achieved.perFVoc", &engine::DesignState::perFVoc},
  {"achieved.perFVf", &engine::DesignState::perFVf},   {"achieved.perFItc", &engine::DesignState::perFItc},
  {"achieved.perFIoct", &engine::DesignState::perFIoct}, {"achieved.perFIbulk", &engine::DesignState::perFIbulk},
};
// clang-format on

const char* const kSetpoints[] = {"Vch", "Voc", "Vf", "Itc", "Ioct", "Ibulk"};

std::vector<advisor::Band> Bands(const advisor::WorstCase& w) {
  return {w.vch, w.voc, w.vf, w.itc, w.ioct, w.ibulk};
}

TEST(Json, ParsesAndHoldsTheEngineAndAdvisorValuesExactly) {
  const engine::DesignState s = Sound();
  for (const advisor::Tolerances& tolerances :
       {advisor::Tolerances{}, advisor::Tolerances{0.001, 0.01, 0.015}}) {
    const std::string json = Json(Build(s, tolerances));
    JsonReader reader(json);
    ASSERT_TRUE(reader.Read()) << json;

    for (const Field& f : kJsonFields) {
      ASSERT_TRUE(reader.numbers.count(f.path)) << f.path;
      EXPECT_EQ(reader.numbers[f.path], static_cast<double>(s.*f.field)) << f.path;
    }
    EXPECT_EQ(reader.numbers["inputs.pVRALV"], 12);
    EXPECT_EQ(reader.numbers["inputs.pVRALAH"], 12);

    const std::vector<advisor::Band> bands = Bands(advisor::Worst(s, tolerances));
    for (std::size_t k = 0; k < bands.size(); ++k) {
      const std::string base = std::string("worst_case.") + kSetpoints[k];
      EXPECT_EQ(reader.numbers[base + ".low"], bands[k].low) << base;
      EXPECT_EQ(reader.numbers[base + ".nominal"], bands[k].nominal) << base;
      EXPECT_EQ(reader.numbers[base + ".high"], bands[k].high) << base;
    }

    const std::vector<advisor::Finding> findings = advisor::Check(s, tolerances);
    for (std::size_t k = 0; k < findings.size(); ++k) {
      const std::string base = "checks." + std::to_string(k);
      EXPECT_EQ(reader.strings[base + ".id"], findings[k].id);
      EXPECT_EQ(reader.strings[base + ".level"], LevelName(findings[k].level));
      EXPECT_EQ(reader.strings[base + ".text"], findings[k].text);
    }
    // Nothing but these: 12 inputs, 8 calculated, 7 chosen, 12 achieved,
    // 6 x 3 worst-case, 3 per finding.
    EXPECT_EQ(reader.order.size(), 12u + 8 + 7 + 12 + 18 + 3 * findings.size());
  }
}

TEST(Json, EscapesStringsAndWritesNoNonNumbers) {
  Report r = Build(Sound(), advisor::Tolerances{});
  r.checks.front().text = "引号\" 反斜杠\\ 换行\n制表\t";
  r.inputs.front().value = 1.0 / 0.0;
  const std::string json = Json(r);
  JsonReader reader(json);
  ASSERT_FALSE(reader.Read());  // null is no number to this reader: the writer said so
  EXPECT_NE(json.find("\"perVch\": null"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("引号\" 反斜杠\\ 换行\u000a制表\u0009")"), std::string::npos) << json;
  r.inputs.front().value = 0.1;
  JsonReader again(Json(r));
  ASSERT_TRUE(again.Read());
  EXPECT_EQ(again.strings["checks.0.text"], "引号\" 反斜杠\\ 换行\n制表\t");
  EXPECT_EQ(again.numbers["inputs.perVch"], 0.1);
}

// clang-format off
struct NumberCase { const char* name; double value; const char* text; };
constexpr NumberCase kNumbers[] = {
  {"tenth",          0.1,                   "0.1"},
  {"whole",          45,                    "45"},
  {"single 4.5",     static_cast<double>(4.5f), "4.5"},
  {"single 2.4",     static_cast<double>(2.4f), "2.4000000953674316"},
  {"small",          1e-5,                  "1e-05"},
  {"negative",       -0.25,                 "-0.25"},
};
// clang-format on

TEST(Number, ShortestTextThatReadsBack) {
  for (const NumberCase& c : kNumbers) EXPECT_EQ(Number(c.value), c.text) << c.name;
}

std::vector<std::string> SplitCsvLine(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST(Csv, StartsWithTheByteOrderMarkAndReadsBack) {
  const engine::DesignState s = Sound();
  const std::string csv = Csv(Build(s, advisor::Tolerances{}));
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  std::map<std::string, std::vector<std::string>> rows;  // "section/name" -> fields
  std::size_t count = 0;
  for (std::size_t at = 3; at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every row ends with CR LF";
    const std::vector<std::string> fields =
        SplitCsvLine(std::string_view(csv).substr(at, end - at));
    ASSERT_GE(fields.size(), 4u);
    rows[fields[0] + "/" + fields[1]] = fields;
    ++count;
    at = end + 2;
  }
  // The heading, 12 inputs, 8 calculated, 7 chosen, 6 + 6 achieved, 6 bands, 8 findings.
  EXPECT_EQ(count, 1u + 12 + 8 + 7 + 12 + 6 + 8);
  const auto value = [&rows](const std::string& key) {
    double v = 0;
    const std::string& text = rows.at(key).at(3);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << key << ": " << text;
    return v;
  };
  for (const Field& f : kJsonFields) {
    std::string key = f.path;
    key[key.find('.')] = '/';
    EXPECT_EQ(value(key), static_cast<double>(s.*f.field)) << key;
  }
  EXPECT_EQ(rows.at("chosen/RS1").at(2), "RS1 选定值");
  EXPECT_EQ(rows.at("chosen/RS4").at(4), "kΩ");
  const std::vector<advisor::Band> bands = Bands(advisor::Worst(s, advisor::Tolerances{}));
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const std::string key = std::string("worst_case/") + kSetpoints[k];
    EXPECT_EQ(value(key), bands[k].nominal) << key;
    EXPECT_EQ(rows.at(key).at(5), Number(bands[k].low)) << key;
    EXPECT_EQ(rows.at(key).at(6), Number(bands[k].high)) << key;
  }
  EXPECT_EQ(rows.at("checks/float-accuracy").at(3), "warning");
}

// clang-format off
struct TextCase { const char* what; const char* text; };
constexpr TextCase kTexts[] = {
  {"battery",              "电池额定电压"},
  {"chosen RS1 45",        "RS1 选定值"},
  {"achieved Vf, by hand", "13.685"},
  {"achieved Voc, by hand","14.8235"},
  {"requested Vf 13.68",   "13.68"},
  {"Vf error +0.04%",      "+0.04%"},
  {"ROVC2 225",            "225"},
  {"tolerance heading",    "容差：电阻 ±1%，RS ±1%，基准电压 ±1.5%"},
  {"worst-case section",   "五、最坏情况"},
  {"warning finding",      "[警告]"},
};
// clang-format on

TEST(Text, HoldsTheNumbersAndFindings) {
  const engine::DesignState s = Sound();
  const std::string text = Text(Build(s, advisor::Tolerances{}));
  for (const TextCase& c : kTexts) {
    EXPECT_NE(text.find(c.text), std::string::npos) << c.what << "\n" << text;
  }
  for (const advisor::Finding& f : advisor::Check(s, advisor::Tolerances{})) {
    EXPECT_NE(text.find(f.text), std::string::npos) << f.id;
  }
}

TEST(Text, LinesUpTheValueColumn) {
  const std::string text = Text(Build(Sound(), advisor::Tolerances{}));
  // In the inputs, "电池容量" (8 cells) with "12" and "RS 输入值" (9 cells)
  // with "0.1" end their values at the same column: numbers right-aligned.
  const auto column = [&text](std::string_view label, std::string_view value) {
    const std::size_t start = text.find(label);
    const std::size_t line = text.rfind('\n', start) + 1;
    const std::size_t at = text.find(value, start);
    std::size_t cells = 0;
    for (std::size_t i = line; i < at + value.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if ((c & 0xC0) != 0x80) cells += c >= 0xE0 ? 2 : 1;
    }
    return cells;
  };
  EXPECT_EQ(column("电池容量", "12"), column("RS 输入值", "0.1"));
}

}  // namespace
}  // namespace report
