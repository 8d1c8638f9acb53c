// The report of one design: built from the seven picks on a copy, laid out
// as the title block, the findings and the tables, and written as text, CSV
// and JSON. Expected values are worked out by hand from the design's
// relations, or taken from the advisor and the engine called directly.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "report/picks.h"
#include "report/report.h"

namespace report {
namespace {

using engine::Input;

// A sound 12 V, 12 Ah design as the window makes it: entered, calculated,
// then the picks RS1 45, RS2 4.5, RS3 10, RS4 100, RG1 2.4, RG2 5.4,
// ROVC2 225 back-calculated (Vf 2.3 x 59.5 / 10 = 13.685 V).
engine::DesignState Sound() {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  engine::SetBatteryCapacity(s, 12);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, 114);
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

Settings Named(std::string file = {}) {
  Settings s;
  s.fileName = std::move(file);
  s.date = "2026-12-22";
  s.version = "9.8.7";
  return s;
}

Report Made(const engine::DesignState& s, const advisor::Judgement& j = {},
            const Settings& settings = Named()) {
  Built built = Build(s, j, settings);
  EXPECT_TRUE(built.report.has_value()) << built.refusal;
  return built.report ? std::move(*built.report) : Report{};
}

const Table& TableOf(const Report& r, std::string_view id) {
  for (const Table& t : r.tables) {
    if (t.id == id) return t;
  }
  ADD_FAILURE() << "no table " << id;
  return r.tables.front();
}

std::size_t ColumnOf(const Table& t, std::string_view key) {
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    if (t.columns[c].key == key) return c;
  }
  ADD_FAILURE() << "no column " << key << " in " << t.id;
  return 0;
}

const std::string& Cell(const Table& t, std::string_view row, std::string_view column) {
  for (const Row& r : t.rows) {
    if (r.key == row) return r.cells.at(ColumnOf(t, column));
  }
  ADD_FAILURE() << "no row " << row << " in " << t.id;
  return t.rows.front().cells.front();
}

std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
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
  std::set<std::string> nulls;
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
    if (s_.compare(i_, 4, "null") == 0) {
      i_ += 4;
      nulls.insert(path);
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

// ---------------------------------------------------------------- Build

// The picks changed after the last "反推": the report describes the picks,
// never the stale back-calculation, and leaves the record alone.
TEST(Build, DescribesTheSevenPicksAsTheyStand) {
  engine::DesignState s = Sound();
  ASSERT_TRUE(engine::SetInput(s, Input::FRS1, 47.0));
  const engine::DesignState before = s;
  const Report r = Made(s);
  EXPECT_TRUE(s == before);
  // Vf = 2.3 x (47 + 4.5 + 10) / 10 = 14.145 V.
  EXPECT_EQ(Bits(r.data.record.pFVf), Bits(14.145f));
  EXPECT_EQ(Bits(s.pFVf), Bits(13.685f));  // the stale one, not reported
  EXPECT_EQ(Cell(TableOf(r, "setpoints"), "Vf", "achieved"), "14.15");
  EXPECT_EQ(r.data.worst.vf.nominal, 2.3 * (47 + 4.5 + 10.0) / 10);
}

TEST(Build, RefusesWithTheBackCalculationsText) {
  engine::DesignState s = Sound();
  ASSERT_TRUE(engine::SetInput(s, Input::FRS3, 0.0));
  const Built built = Build(s, {}, Named());
  EXPECT_FALSE(built.report.has_value());
  EXPECT_EQ(built.refusal, "注意：你调整的RSn电阻值为0");
}

// ---------------------------------------------------------------- layout

TEST(Layout, TitleBlockSaysWhatTheReportAssumes) {
  advisor::Judgement j;
  j.chemistry = advisor::Chemistry::Gel;
  j.tolerances.resistor = 0.001;
  Settings settings = Named("design.txt");
  settings.series = advisor::Series::E96;
  settings.rpSpread = std::numeric_limits<double>::infinity();
  const Report r = Made(Sound(), j, settings);
  std::map<std::string, std::string> block;
  for (const TitleLine& l : r.titleBlock) block[l.label] = l.value;
  // clang-format off
  const std::pair<const char*, const char*> rows[] = {
    {"设计文件",   "design.txt"},
    {"日期",       "2026-12-22"},
    {"程序版本",   "9.8.7"},
    {"电池",       "12 V（6 节），12 Ah"},
    {"电池类型",   "胶体"},
    {"标准值系列", "E96"},
    {"RS3//RS4",   "不限"},
    {"容差",       "电阻 ±0.1%，RS ±1%，基准电压 ±1.5%"},
  };
  // clang-format on
  for (const auto& [label, value] : rows) EXPECT_EQ(block[label], value) << label;
  EXPECT_NE(block["温度"].find("25 °C"), std::string::npos);
  EXPECT_EQ(block["RS3//RS4"], "不限");

  const Report unsaved = Made(Sound());
  EXPECT_EQ(unsaved.titleBlock.front().value, "未保存的设计");
  EXPECT_EQ(unsaved.titleBlock[6].value, "保持在输入值 10 kΩ 的 ±25% 内");
  std::string assumptions;
  for (const std::string& a : unsaved.assumptions) assumptions += a;
  for (const char* said : {"0.115 V", "1.852", "视为精确值", "相互独立"}) {
    EXPECT_NE(assumptions.find(said), std::string::npos) << said;
  }
}

// A request the chip cannot meet (Vf below Vch) is an Error: it leads.
TEST(Layout, FindingsLeadWithErrorsThenWarnings) {
  engine::DesignState s = Sound();
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, 80);
  const Report r = Made(s);
  ASSERT_EQ(r.findings.size(), 16u);
  EXPECT_EQ(r.findings.front().level, advisor::Level::Error);
  EXPECT_TRUE(std::is_sorted(
      r.findings.begin(), r.findings.end(),
      [](const advisor::Finding& a, const advisor::Finding& b) { return a.level > b.level; }));
  // The data keeps the advisor's order of ids.
  const std::vector<advisor::Finding> checks = advisor::Check(r.data.record, {});
  ASSERT_EQ(r.data.checks.size(), checks.size());
  for (std::size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(r.data.checks[i].id, checks[i].id);
}

TEST(Layout, TablesInOrderWithTheirRows) {
  const Report r = Made(Sound());
  std::vector<std::string_view> ids;
  for (const Table& t : r.tables) ids.push_back(t.id);
  EXPECT_EQ(ids, (std::vector<std::string_view>{"inputs", "bom", "setpoints", "sensitivity",
                                                "temperature"}));
  for (const Table& t : r.tables) {
    for (const Row& row : t.rows) EXPECT_EQ(row.cells.size(), t.columns.size()) << t.id;
  }
  EXPECT_EQ(TableOf(r, "inputs").rows.size(), 12u);
  EXPECT_EQ(TableOf(r, "bom").rows.size(), 10u);
  EXPECT_EQ(TableOf(r, "sensitivity").rows.size(), 6u);
  EXPECT_EQ(TableOf(r, "temperature").rows.size(), 5u);
  EXPECT_EQ(Cell(TableOf(r, "inputs"), "pRS", "value"), "0.1");
  EXPECT_EQ(Cell(TableOf(r, "bom"), "RG1", "chosen"), "2.4");
  EXPECT_EQ(Cell(TableOf(r, "bom"), "RS", "unit"), "Ω");
  EXPECT_EQ(Cell(TableOf(r, "setpoints"), "Vf", "per_cell"), "2.281");  // 13.685 / 6
  EXPECT_EQ(Cell(TableOf(r, "setpoints"), "Vf", "window"), "2.250 – 2.300");
  EXPECT_EQ(Cell(TableOf(r, "setpoints"), "Voc", "window"), "2.385 – 2.485");
  EXPECT_EQ(Cell(TableOf(r, "setpoints"), "Itc", "window"), "—");
  EXPECT_EQ(Cell(TableOf(r, "sensitivity"), "Vf", "RS4"), "0");
}

// The digits of a decimal text after its leading zeros.
std::size_t SignificantDigits(std::string_view text) {
  std::size_t digits = 0;
  for (char c : text) {
    if (c >= '1' && c <= '9') ++digits;
    if (c == '0' && digits > 0) ++digits;
  }
  return digits;
}

// Numbers carry their quantity's digits: no single shows its binary tail.
TEST(Layout, NumbersInTheirQuantitysDigits) {
  engine::DesignState s = Sound();
  // RG1 2.35 gives Itc 0.115 / 11.5 x 2.35 / 5 / 0.1 x 1000 = 47 mA, whose
  // single prints as 46.999996 in full: four digits, zeros kept.
  ASSERT_TRUE(engine::SetInput(s, Input::FRG1, 2.35));
  const Report r = Made(s);
  const Table& t = TableOf(r, "setpoints");
  EXPECT_EQ(Cell(t, "Itc", "achieved"), "47.00");
  for (const Row& row : t.rows) {
    for (std::string_view column : {"requested", "achieved"}) {
      const std::string& text = row.cells[ColumnOf(t, column)];
      EXPECT_LE(SignificantDigits(text), 4u) << row.key << " " << column << ": " << text;
    }
  }
}

// A percentage of zero keeps its sign, as every other does; none says "-0.00%".
TEST(Layout, ZeroErrorIsSigned) {
  engine::DesignState s = Sound();
  s.pItc = 0.0f;  // nothing requested: no error to speak of
  s.pIoct = static_cast<float>(10.0 / 1.852 / 0.1 / 225);  // just what ROVC2 gives
  const Report r = Made(s);
  EXPECT_EQ(Cell(TableOf(r, "setpoints"), "Itc", "error"), "+0.00%");
  EXPECT_EQ(Cell(TableOf(r, "setpoints"), "Ioct", "error"), "+0.00%");
  const std::string text = Text(r);
  EXPECT_EQ(text.find("-0.00%"), std::string::npos);
  EXPECT_EQ(text.find("−0.00%"), std::string::npos);
}

// ---------------------------------------------------------------- bill of materials

TEST(Bom, WorstCaseVoltageAndPowerByHand) {
  const Report r = Made(Sound());
  const Data& d = r.data;
  ASSERT_EQ(d.bom.size(), 10u);
  // The divider at the worst-case high Voc with RS4 across RS3.
  const double rp = 10.0 * 100 / 110;
  const double milliamps = d.worst.voc.high / (45 + 4.5 + rp);
  // clang-format off
  const struct { const char* ref; double volts; double ohms; } divider[] = {
    {"RS1", milliamps * 45,  45000}, {"RS2", milliamps * 4.5, 4500},
    {"RS3", milliamps * rp,  10000}, {"RS4", milliamps * rp,  100000},
  };
  // clang-format on
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.bom[i].ref, divider[i].ref);
    ASSERT_TRUE(d.bom[i].voltageV && d.bom[i].powerW) << divider[i].ref;
    EXPECT_NEAR(*d.bom[i].voltageV, divider[i].volts, 1e-12) << divider[i].ref;
    EXPECT_NEAR(*d.bom[i].powerW, divider[i].volts * divider[i].volts / divider[i].ohms, 1e-15);
  }
  const BomLine& rs = d.bom.back();
  EXPECT_EQ(rs.ref, "RS");
  ASSERT_TRUE(rs.voltageV && rs.powerW);
  EXPECT_NEAR(*rs.voltageV, d.worst.ibulk.high * 0.1, 1e-7);
  EXPECT_NEAR(*rs.powerW, d.worst.ibulk.high * d.worst.ibulk.high * 0.1, 1e-7);
  for (std::size_t i = 4; i < 9; ++i) {
    EXPECT_FALSE(d.bom[i].voltageV || d.bom[i].powerW) << d.bom[i].ref;
  }
  EXPECT_FALSE(d.bom[6].fromSeries);  // ROVC1 is entered
  EXPECT_TRUE(d.bom[7].fromSeries);
}

// The smallest package of each divider part at its worst case, twice its
// power: the sound divider draws a quarter milliampere (all 0603). A hundred
// times lower in value it draws about 26 mA: RS1 0.45 kOhm at 11.8 V, 0.31 W
// (2512), RS2 0.045 kOhm 0.031 W (0603), RS3 0.1 kOhm at 2.4 V, 0.057 W
// (0805), RS4 1 kOhm 0.0057 W (0603). A thousand times lower RS1 carries
// 3.1 W, more than any: none. The JSON writes the same.
engine::DesignState Scaled(double by) {
  engine::DesignState s = Sound();
  for (auto [input, value] : {std::pair{Input::FRS1, 45 / by},
                              {Input::FRS2, 4.5 / by},
                              {Input::FRS3, 10 / by},
                              {Input::FRS4, 100 / by}}) {
    EXPECT_TRUE(engine::SetInput(s, input, value));
  }
  return s;
}

TEST(Bom, EachDividerPartNamesTheSmallestPackageThatCarriesIt) {
  const Report sound = Made(Sound());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(sound.data.bom[i].package, "0603") << i;
  for (std::size_t i = 4; i < 10; ++i) EXPECT_FALSE(sound.data.bom[i].package) << i;

  const Report heavy = Made(Scaled(100));
  EXPECT_EQ(heavy.data.bom[0].package, "2512");
  EXPECT_EQ(heavy.data.bom[1].package, "0603");
  EXPECT_EQ(heavy.data.bom[2].package, "0805");
  EXPECT_EQ(heavy.data.bom[3].package, "0603");
  EXPECT_NE(Json(heavy).find("{\"ref\": \"RS1\", \"computed\""), std::string::npos);
  EXPECT_NE(Json(heavy).find("\"package\": \"2512\""), std::string::npos);

  const Report none = Made(Scaled(1000));
  EXPECT_FALSE(none.data.bom[0].package);
  const std::string json = Json(none);
  const std::size_t rs1 = json.find("{\"ref\": \"RS1\"");
  ASSERT_NE(rs1, std::string::npos);
  EXPECT_LT(json.find("\"package\": null", rs1), json.find('}', rs1));
}

// A divider resistor needs the tolerance finding's grade once its Vf
// sensitivity reaches 0.1: RS2 / (RS1 + RS2 + RS3) on either side of it.
struct GradeCase {
  const char* name;
  double rs2;
  bool needsGrade;
};

class NeededGrade : public testing::TestWithParam<GradeCase> {};

TEST_P(NeededGrade, FollowsTheVfSensitivity) {
  const GradeCase& c = GetParam();
  engine::DesignState s = Sound();
  for (auto [input, value] : {std::pair{Input::FRS1, 6.0},
                              {Input::FRS2, c.rs2},
                              {Input::FRS3, 3.0},
                              {Input::FRS4, 1000.0}}) {
    ASSERT_TRUE(engine::SetInput(s, input, value));
  }
  const Report r = Made(s);
  const std::optional<double> grade = r.data.loosestTolerance;
  ASSERT_TRUE(grade.has_value());
  ASSERT_NE(*grade, 0.01);                    // else the two cases look alike
  EXPECT_EQ(r.data.bom[0].tolerance, grade);  // RS1 moves Vf by about +0.6
  EXPECT_EQ(r.data.bom[1].tolerance, c.needsGrade ? grade : std::optional<double>(0.01));
  EXPECT_EQ(r.data.bom[2].tolerance, grade);                        // RS3, about -0.7
  EXPECT_EQ(r.data.bom[3].tolerance, std::optional<double>(0.01));  // RS4 does not move Vf
  EXPECT_EQ(r.data.bom[9].tolerance, std::optional<double>(0.01));  // RS: the sense tolerance
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bom, NeededGrade,
    testing::Values(
        GradeCase{"JustBelow", 0.99, false},
        GradeCase{"JustAbove", 1.01, true}),
    [](const testing::TestParamInfo<GradeCase>& row) { return std::string(row.param.name); });
// clang-format on

// ---------------------------------------------------------------- text

// Cells from the start of `line` to byte `at`, a Chinese character taking two.
std::size_t CellsTo(std::string_view line, std::size_t at) {
  std::size_t cells = 0;
  for (std::size_t i = 0; i < at; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c & 0xC0) != 0x80) cells += c >= 0xE1 && c <= 0xEF ? 2 : 1;
  }
  return cells;
}

std::string LineStarting(const std::string& text, std::string_view after, std::string_view start) {
  const std::size_t from = text.find(after);
  const std::size_t at = text.find("\n  " + std::string(start) + " ", from);
  if (from == std::string::npos || at == std::string::npos) return {};
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(Text, TitleBlockThenFindingsThenTables) {
  const std::string text = Text(Made(Sound(), {}, Named("design.txt")));
  std::size_t last = 0;
  for (const char* part : {"UC3909", "设计文件", "design.txt", "假设", "一、检查结果", "[",
                           "二、输入值", "三、物料清单", "四、设定值", "五、灵敏度", "六、温度"}) {
    const std::size_t at = text.find(part, last);
    ASSERT_NE(at, std::string::npos) << part << "\n" << text;
    last = at;
  }
  EXPECT_EQ(text.find("未保存的设计"), std::string::npos);
}

// The sections are numbered once, in the model, charts included, so the
// text and the PDF read the same headings.
TEST(Report, NumbersEverySectionOnce) {
  const Report r = Made(Sound());
  std::vector<std::string> headings{r.findingsHeading};
  for (const Table& t : r.tables) headings.push_back(t.title);
  headings.push_back(r.chargeChartHeading);
  headings.push_back(r.temperatureChartHeading);
  const std::vector<std::string> expected{"一、检查结果",
                                          "二、输入值",
                                          "三、物料清单",
                                          "四、设定值",
                                          "五、灵敏度 ∂ln(设定值)/∂ln(R)",
                                          "六、温度",
                                          "七、充电过程示意图",
                                          "八、设定电压随温度变化"};
  EXPECT_EQ(headings, expected);
}

// The text prints the model's headings as they stand, each on a line of its
// own, and each table's notes behind the model's label.
TEST(Text, PrintsTheModelsHeadingsAndNotes) {
  const Report r = Made(Sound());
  const std::string text = Text(r);
  std::vector<std::string> lines{r.title, r.assumptionsHeading, r.findingsHeading};
  for (const Table& t : r.tables) {
    lines.push_back(t.title);
    for (const std::string& n : t.notes) lines.push_back("  " + r.noteLabel + n);
  }
  std::size_t last = 0;
  for (const std::string& line : lines) {
    const std::size_t at = ("\n" + text).find("\n" + line + "\n", last);
    ASSERT_NE(at, std::string::npos) << line << "\n" << text;
    last = at;
  }
}

// Names and units line up on their left edge, numbers on their right.
TEST(Text, UnitsAlignLeftAndNumbersRight) {
  const std::string text = Text(Made(Sound()));
  const std::string rs3 = LineStarting(text, "物料清单", "RS3");
  const std::string rs = LineStarting(text, "物料清单", "RS");
  ASSERT_FALSE(rs3.empty() || rs.empty()) << text;
  // RS3's unit "kΩ" and RS's "Ω" start at the same column.
  EXPECT_EQ(CellsTo(rs3, rs3.find(" kΩ") + 1), CellsTo(rs, rs.find(" Ω") + 1)) << rs3 << "\n" << rs;
  // The chosen values end right before the two blanks ahead of the unit,
  // the narrower "10" of RS3 as the wider "0.1" of RS.
  for (const std::string& line : {rs3, rs}) {
    const std::size_t unit =
        line.find("  kΩ") != std::string::npos ? line.find("  kΩ") : line.find("  Ω");
    EXPECT_NE(line[unit - 1], ' ') << line;
  }
}

// ---------------------------------------------------------------- JSON

TEST(Json, HoldsTheCopysSinglesInTheirShortestText) {
  const Report r = Made(Sound());
  const std::string json = Json(r);
  // clang-format off
  const std::pair<const char*, const char*> texts[] = {
    {"\"pRS\": 0.1,",   "RS as entered, not 0.10000000149011612"},
    {"\"perItc\": 0.4,", "a percentage"},
    {"\"RS2\": 4.5,",   "a pick"},
    {"\"RG1\": 2.4,",   "a pick with a binary tail"},
    {"\"pVRALV\": 12,", "a whole number"},
  };
  // clang-format on
  for (const auto& [text, what] : texts) EXPECT_NE(json.find(text), std::string::npos) << what;

  JsonReader reader(json);
  ASSERT_TRUE(reader.Read()) << json;
  const engine::DesignState& s = r.data.record;
  // clang-format off
  const std::pair<const char*, float> singles[] = {
    {"inputs.perVch", s.perVch}, {"inputs.pRSET", s.pRSET}, {"inputs.pRP", s.pRP},
    {"calculated.pRS1", s.pRS1}, {"calculated.pRG2", s.pRG2}, {"calculated.pRH", s.pRH},
    {"chosen.RG1", s.pFRG1}, {"chosen.ROVC2", s.pFROVC2},
    {"achieved.pFVf", s.pFVf}, {"achieved.pFItc", s.pFItc}, {"achieved.perFVoc", s.perFVoc},
    {"achieved.perFIbulk", s.perFIbulk},
  };
  // clang-format on
  for (const auto& [path, value] : singles) {
    ASSERT_TRUE(reader.numbers.count(path)) << path;
    EXPECT_EQ(Bits(static_cast<float>(reader.numbers[path])), Bits(value)) << path;
  }
}

TEST(Json, CarriesTheLayoutWithTheAdvisorsNumbers) {
  advisor::Judgement j;
  j.chemistry = advisor::Chemistry::Flooded;
  Settings settings = Named("d.txt");
  settings.series = advisor::Series::E24;
  settings.rpSpread = std::numeric_limits<double>::infinity();
  const Report r = Made(Sound(), j, settings);
  JsonReader reader(Json(r));
  ASSERT_TRUE(reader.Read());
  // clang-format off
  const std::pair<const char*, const char*> strings[] = {
    {"settings.series", "e24"}, {"settings.rp", "free"}, {"settings.chemistry", "flooded"},
    {"settings.version", "9.8.7"}, {"settings.file", "d.txt"},
    {"bom.0.ref", "RS1"}, {"bom.9.ref", "RS"}, {"bom.0.series", "e24"}, {"bom.6.series", "entered"},
  };
  // clang-format on
  for (const auto& [path, value] : strings) EXPECT_EQ(reader.strings[path], value) << path;
  EXPECT_EQ(reader.numbers["settings.tolerances.reference"], 0.015);
  EXPECT_EQ(reader.numbers["settings.allowances.Vf"], 0.005);
  EXPECT_EQ(reader.numbers["settings.reference_slope"], -0.0039);
  EXPECT_EQ(reader.nulls.count("settings.rp_spread"), 1u);  // when free
  EXPECT_EQ(reader.nulls.count("bom.4.power_w"), 1u);       // RG1: not given by the relations

  const Data& d = r.data;
  // Figures worked out from the record's singles are written as the single
  // each rounds to; the settings, the yield and the grade as exact doubles.
  const auto single = [](double value) { return static_cast<float>(value); };
  EXPECT_EQ(single(reader.numbers["worst_case.Vf.high"]), single(d.worst.vf.high));
  EXPECT_EQ(single(reader.numbers["worst_case.Ibulk.low"]), single(d.worst.ibulk.low));
  EXPECT_EQ(reader.numbers["yield.Vf"], d.yield.vf);
  EXPECT_EQ(single(reader.numbers["sensitivity.Vf.RS3"]), single(d.sensitivity[2][2]));
  EXPECT_EQ(single(reader.numbers["sensitivity.Ibulk.RS"]), single(d.sensitivity[5][9]));
  EXPECT_EQ(single(reader.numbers["cell_coefficient"]), single(d.cellCoefficient));
  ASSERT_EQ(d.temperature.size(), 5u);
  for (std::size_t i = 0; i < d.temperature.size(); ++i) {
    const std::string at = "temperature." + std::to_string(i);
    EXPECT_EQ(reader.numbers[at + ".celsius"], d.temperature[i].celsius);
    EXPECT_EQ(single(reader.numbers[at + ".Vf"]), single(d.temperature[i].vf));
  }
  ASSERT_TRUE(d.overchargePair.has_value());
  EXPECT_EQ(single(reader.numbers["overcharge_pair.ROVC2"]), single(d.overchargePair->rovc2));
  EXPECT_EQ(single(reader.numbers["overcharge_pair.error"]), single(d.overchargePair->error));
  ASSERT_TRUE(d.loosestTolerance.has_value());
  EXPECT_EQ(reader.numbers["loosest_tolerance"], *d.loosestTolerance);
  for (std::size_t i = 0; i < d.checks.size(); ++i) {
    const std::string at = "checks." + std::to_string(i);
    EXPECT_EQ(reader.strings[at + ".id"], d.checks[i].id);
    EXPECT_EQ(reader.strings[at + ".level"], LevelName(d.checks[i].level));
  }
  EXPECT_EQ(reader.strings["checks.0.id"], "request");
}

TEST(Json, EscapesItsStrings) {
  const Report r = Made(Sound(), {}, Named("引号\" 反斜杠\\ 换行\n.txt"));
  const std::string json = Json(r);
  EXPECT_NE(json.find(R"("file": "引号\" 反斜杠\\ 换行\u000a.txt")"), std::string::npos) << json;
  JsonReader reader(json);
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.strings["settings.file"], "引号\" 反斜杠\\ 换行\n.txt");
}

// ---------------------------------------------------------------- CSV

TEST(Csv, SixCompleteColumnsOnEveryRow) {
  const Report r = Made(Sound(), {}, Named(R"(a "b", c.txt)"));
  const std::string csv = Csv(r);
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_TRUE(csv.ends_with("\r\n"));
  EXPECT_NE(csv.find(R"(settings,file,"a ""b"", c.txt",,,设计文件)"), std::string::npos) << csv;
  std::map<std::string, std::vector<std::string>> rows;
  std::size_t count = 0;
  for (std::size_t at = 3; at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string_view line = std::string_view(csv).substr(at, end - at);
    ASSERT_EQ(line.find('\n'), std::string_view::npos) << "a bare line feed in " << line;
    const std::vector<std::string> fields = SplitCsvLine(line);
    ASSERT_EQ(fields.size(), 6u) << line;
    EXPECT_FALSE(fields[5].empty()) << "every row says what it is: " << line;
    if (count == 0) {
      EXPECT_EQ(fields,
                (std::vector<std::string>{"section", "name", "value", "unit", "level", "text"}));
    }
    rows[fields[0] + "/" + fields[1]] = fields;
    ++count;
    at = end + 2;
  }
  EXPECT_EQ(rows["settings/file"][2], R"(a "b", c.txt)");
  EXPECT_EQ(rows["inputs/pRS"][2], "0.1");
  EXPECT_EQ(rows["inputs/pRS"][3], "Ω");
  EXPECT_EQ(rows["chosen/RG1"][2], "2.4");
  EXPECT_EQ(rows["achieved/pFVf"][3], "V");
  EXPECT_EQ(rows["worst_case/Vf.high"][2],
            engine::format::Shortest(static_cast<float>(r.data.worst.vf.high)));
  EXPECT_EQ(rows["sensitivity/Vf.RS4"][2], "0");
  for (const advisor::Finding& f : r.data.checks) {
    EXPECT_EQ(rows["checks/" + f.id][4], LevelName(f.level)) << f.id;
    EXPECT_EQ(rows["checks/" + f.id][5], f.text) << f.id;
  }
}

// The bill of materials' columns as each writer names them, for the sense
// resistor RS (entered, in Ω): the table's heading; the CSV row's unit and
// text, none for the name and unit that every CSV row carries anyway.
struct BomColumnCase {
  const char* key;
  const char* heading;
  const char* csvUnit;  // nullptr: no CSV row of its own
  const char* csvText;
};
// clang-format off
const BomColumnCase kBomColumnCases[] = {
  {"ref",       "位号",         nullptr, nullptr},
  {"computed",  "计算值",       "Ω",     "RS 计算值"},
  {"chosen",    "选定值",       "Ω",     "RS 选定值"},
  {"unit",      "单位",         nullptr, nullptr},
  {"series",    "来源",         "",      "RS 来源"},
  {"tolerance", "所需精度",     "",      "RS 所需精度"},
  {"power_w",   "最坏功耗 (W)", "W",     "RS 最坏功耗"},
  {"voltage_v", "最坏电压 (V)", "V",     "RS 最坏电压"},
};
// clang-format on

TEST(Bom, EveryWriterNamesTheSameColumns) {
  const Report r = Made(Sound());
  const Table& bom = TableOf(r, "bom");
  ASSERT_EQ(bom.columns.size(), std::size(kBomColumnCases));
  std::map<std::string, std::vector<std::string>> csv;
  const std::string text = Csv(r);
  for (std::size_t at = 3; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::vector<std::string> fields =
        SplitCsvLine(std::string_view(text).substr(at, end - at));
    if (fields[0] == "bom") csv[fields[1]] = fields;
    at = end + 2;
  }
  // The JSON's part RS, the last: its keys in order.
  const std::string json = Json(r);
  const std::size_t part = json.rfind("{\"ref\": \"RS\"");
  ASSERT_NE(part, std::string::npos) << json;
  const std::string object = json.substr(part, json.find('}', part) - part);
  std::vector<std::string> jsonKeys;
  for (std::size_t at = 0; (at = object.find("\": ", at)) != std::string::npos; at += 3) {
    jsonKeys.push_back(
        object.substr(object.rfind('"', at - 1) + 1, at - object.rfind('"', at - 1) - 1));
  }
  // The package, which the data writers give after the tolerance.
  const auto package = std::find(jsonKeys.begin(), jsonKeys.end(), "package");
  ASSERT_NE(package, jsonKeys.end()) << object;
  ASSERT_NE(package, jsonKeys.begin());
  EXPECT_EQ(*(package - 1), "tolerance");
  jsonKeys.erase(package);
  ASSERT_EQ(jsonKeys.size(), std::size(kBomColumnCases)) << object;
  for (std::size_t i = 0; i < std::size(kBomColumnCases); ++i) {
    const BomColumnCase& c = kBomColumnCases[i];
    EXPECT_EQ(bom.columns[i].key, c.key);
    EXPECT_EQ(bom.columns[i].heading, c.heading) << c.key;
    EXPECT_EQ(jsonKeys[i], c.key);
    const auto row = csv.find(std::string("RS.") + c.key);
    if (!c.csvUnit) {
      EXPECT_EQ(row, csv.end()) << c.key;
      continue;
    }
    ASSERT_NE(row, csv.end()) << c.key;
    EXPECT_EQ(row->second[3], c.csvUnit) << c.key;
    EXPECT_EQ(row->second[5], c.csvText) << c.key;
  }
  EXPECT_EQ(csv.at("RS.series").at(2), "entered");
  EXPECT_EQ(csv.at("RS1.series").at(2), "table");
}

// ---------------------------------------------------------------- picks

TEST(Picks, OfTheAdviceAndBackCalculatedAsTheListsStoreThem) {
  engine::DesignState s = Sound();
  const Advice advice = Advise(s, advisor::Series::Table, 3, 0.25);
  ASSERT_EQ(advice.dividers.size(), 3u);
  ASSERT_TRUE(advice.gain && advice.overcharge);
  const std::optional<Picks> picks = PicksOf(advice, 2);
  ASSERT_TRUE(picks);
  EXPECT_EQ((*picks)[0].input, Input::FRS1);
  EXPECT_EQ((*picks)[0].value, advice.dividers[2].rs1);
  EXPECT_EQ((*picks)[6].input, Input::FROVC2);
  EXPECT_EQ((*picks)[6].value, advice.overcharge->rovc2);
  EXPECT_FALSE(PicksOf(advice, 3));
  Advice noGain = advice;
  noGain.gain.reset();
  EXPECT_FALSE(PicksOf(noGain));
  Advice noOvercharge = advice;
  noOvercharge.overcharge.reset();
  EXPECT_FALSE(PicksOf(noOvercharge));

  // The lists show the general form and read it back: 1.23456789 shows all
  // its digits and is stored as its single.
  Picks mine = *picks;
  mine[0].value = 1.23456789;
  mine[1].value = 0.1;
  const engine::DisplayUpdates texts = PickTexts(mine);
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0], (engine::DisplayUpdate{"RS1FinalVal", "1.23456789"}));
  EXPECT_EQ(texts[1], (engine::DisplayUpdate{"RS2FinalVal", "0.1"}));
  EXPECT_EQ(texts[6].display, "ROVC2FinaVal");
  const engine::Outcome outcome = ApplyPicks(s, mine);
  ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
  EXPECT_EQ(Bits(s.pFRS1), Bits(1.23456789f));
  EXPECT_EQ(Bits(s.pFRS2), Bits(0.1f));
  const float rs3 = static_cast<float>(mine[2].value);
  EXPECT_EQ(Bits(s.pFVf),
            Bits(static_cast<float>(2.3 * (static_cast<double>(1.23456789f) + 0.1f + rs3) / rs3)));
}

TEST(Picks, ARefusedBackCalculationKeepsThePicks) {
  engine::DesignState s = Sound();
  Picks picks = *PicksOf(Advise(s, advisor::Series::Table, 1, 0.25));
  picks[4].value = 0;  // RG1
  const float vf = s.pFVf;
  const engine::Outcome outcome = ApplyPicks(s, picks);
  EXPECT_EQ(outcome.refusal, std::optional<std::string>("注意：你调整的RGn电阻值为0"));
  EXPECT_EQ(s.pFRG1, 0.0f);
  EXPECT_EQ(Bits(s.pFRS1), Bits(static_cast<float>(picks[0].value)));
  EXPECT_EQ(Bits(s.pFVf), Bits(vf));
}

// ---------------------------------------------------------------- names

TEST(Names, ReadBackAsWritten) {
  EXPECT_EQ(SeriesNames("|"), "table|e12|e24|e48|e96|e192");
  EXPECT_EQ(ChemistryNames("|"), "agm|gel|flooded");
  for (advisor::Series s : {advisor::Series::Table, advisor::Series::E12, advisor::Series::E24,
                            advisor::Series::E48, advisor::Series::E96, advisor::Series::E192}) {
    EXPECT_EQ(SeriesNamed(SeriesName(s)), s);
  }
  for (advisor::Level l :
       {advisor::Level::Ok, advisor::Level::Hint, advisor::Level::Warning, advisor::Level::Error}) {
    EXPECT_EQ(LevelNamed(LevelName(l)), l);
  }
  EXPECT_EQ(LevelLabel(advisor::Level::Error), "[错误]");
  EXPECT_EQ(SeriesLabel(advisor::Series::Table), "标准值表");
  EXPECT_FALSE(SeriesNamed("e6"));
  EXPECT_FALSE(ChemistryNamed("AGM"));  // the command line folds the case, not this
}

}  // namespace
}  // namespace report
