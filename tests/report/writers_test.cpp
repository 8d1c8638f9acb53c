// The writers of the report's data: the rows both data writers share, the
// bill of materials' CSV, the guard against formulas in CSV cells, and over
// a sweep of designs, no exponent, no "nan" or "inf" and no single-precision
// noise in any document.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "report/csv_cell.h"
#include "report/report.h"
#include "report/rows.h"
#include "tests/report/designs.h"

namespace report {
namespace {

using advisor::Chemistry;
using advisor::Series;
using testing_support::DesignCase;
using testing_support::Designed;

std::vector<std::string> Lines(const std::string& csv) {
  std::vector<std::string> lines;
  for (std::size_t at = kUtf8Bom.size(); at < csv.size();) {
    const std::size_t end = csv.find(kCsvLineEnd, at);
    if (end == std::string::npos) break;
    lines.push_back(csv.substr(at, end - at));
    at = end + kCsvLineEnd.size();
  }
  return lines;
}

bool HasLine(const std::string& csv, std::string_view line) {
  for (const std::string& l : Lines(csv)) {
    if (l == line) return true;
  }
  return false;
}

// The worked example's 12 V, 12 Ah battery with the picks RS1 45, RS2 4.5,
// RS3 10 (Vf = 2.3 x 59.5 / 10 = 13.685 V), at 1 % resistors and a 1.5 %
// reference.
Report Sound(std::string file = "design.txt") {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  engine::SetBatteryCapacity(s, 12);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, 114);
  for (auto [input, value] : {std::pair{engine::Input::RP, 10.0},
                              {engine::Input::RSET, 11.5},
                              {engine::Input::RS, 0.1},
                              {engine::Input::ROVC1, 10.0}}) {
    EXPECT_TRUE(engine::SetInput(s, input, value));
  }
  EXPECT_FALSE(engine::Calculate(s).refusal.has_value());
  for (auto [input, value] : {std::pair{engine::Input::FRS1, 45.0},
                              {engine::Input::FRS2, 4.5},
                              {engine::Input::FRS3, 10.0},
                              {engine::Input::FRS4, 100.0},
                              {engine::Input::FRG1, 2.4},
                              {engine::Input::FRG2, 5.4},
                              {engine::Input::FROVC2, 225.0}}) {
    EXPECT_TRUE(engine::SetInput(s, input, value));
  }
  Settings settings;
  settings.fileName = std::move(file);
  settings.date = "2026-12-22";
  settings.version = "9.8.7";
  Built built = Build(s, {}, settings);
  EXPECT_TRUE(built.report.has_value()) << built.refusal;
  return built.report ? std::move(*built.report) : Report{};
}

// ---------------------------------------------------------------- rows

// Vf's band worked out by hand at the corners: the highest with the
// reference 1.5 % up, RS1 and RS2 1 % up and RS3 1 % down,
// 2.3 x 1.015 x (45.45 + 4.545 + 9.9) / 9.9 = 14.123725; the lowest the other
// way, 2.3 x 0.985 x (44.55 + 4.455 + 10.1) / 10.1 = 13.2576604...
// Both writers must put each end under its own name.
TEST(Rows, EachEndOfABandUnderItsOwnName) {
  const Report r = Sound();
  const std::string csv = Csv(r);
  EXPECT_TRUE(HasLine(csv, "worst_case,Vf.low,13.257661,V,,Vf 最坏情况下限")) << csv;
  EXPECT_TRUE(HasLine(csv, "worst_case,Vf.nominal,13.685,V,,Vf 标称值")) << csv;
  EXPECT_TRUE(HasLine(csv, "worst_case,Vf.high,14.123725,V,,Vf 最坏情况上限")) << csv;
  const std::string json = Json(r);
  EXPECT_NE(json.find(R"("Vf": {"low": 13.257661, "nominal": 13.685, "high": 14.123725})"),
            std::string::npos)
      << json;
}

// One row of each shape, as the CSV flattens it: a setting, an input, an
// element named before its member, one named after it, a value standing
// alone, a finding's columns.
TEST(Rows, FlattenIntoSixColumns) {
  const std::string csv = Csv(Sound());
  // clang-format off
  const char* const lines[] = {
    "section,name,value,unit,level,text",
    "settings,tolerances.reference,0.015,,,基准电压容差",
    "settings,reference_slope,-0.0039,V/°C,,基准电压温度系数",
    "inputs,pRS,0.1,Ω,,RS 输入值",
    "inputs,pVRALV,12,V,,电池额定电压",
    "chosen,RG1,2.4,kΩ,,RG1 选定值",
    "bom,RS.series,entered,,,RS 来源",
    "bom,RS1.package,0603,,,RS1 封装",  // some mW at about 12 V: the smallest fits
    "bom,RG1.package,,,,RG1 封装",      // on a low-voltage pin: none given
    "temperature,Vf.25,13.685,V,,Vf，25 °C",
  };
  // clang-format on
  for (const char* line : lines) EXPECT_TRUE(HasLine(csv, line)) << line << "\n" << csv;
  // A part's name and unit, and a temperature's degrees, stand in the name
  // and unit columns, not in rows of their own.
  EXPECT_EQ(csv.find("bom,RS1.ref,"), std::string::npos);
  EXPECT_EQ(csv.find("bom,RS1.unit,"), std::string::npos);
  EXPECT_EQ(csv.find("temperature,celsius"), std::string::npos);
}

// The nesting of the same rows: lists of elements, objects by key, absent
// values as null.
TEST(Rows, NestIntoTheJsonKeysInOrder) {
  const Report r = Sound();
  const std::string json = Json(r);
  std::size_t at = 0;
  for (const char* key :
       {"\"settings\"", "\"inputs\"", "\"calculated\"", "\"chosen\"", "\"achieved\"",
        "\"worst_case\"", "\"loosest_tolerance\"", "\"overcharge_pair\"", "\"yield\"",
        "\"sensitivity\"", "\"temperature\"", "\"cell_coefficient\"", "\"bom\"", "\"checks\""}) {
    const std::size_t next = json.find(std::string("\n  ") + key + ": ", at);
    ASSERT_NE(next, std::string::npos) << key << " in order\n" << json;
    at = next;
  }
  EXPECT_NE(json.find(R"({"celsius": 25, "Vch": )"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("tolerance": 0.01, "package": null, "power_w": )"), std::string::npos);
  EXPECT_NE(json.find(R"({"id": "request", "level": "ok", "text": ")"), std::string::npos);
}

// A value that is not finite is no number: the JSON has null, the CSV an
// empty cell whose text says why, and neither a "nan".
TEST(Rows, AValueWithoutAFiniteNumberSaysSo) {
  Report r = Sound();
  r.data.worst.vf.high = std::numeric_limits<double>::quiet_NaN();
  r.data.cellCoefficient = std::numeric_limits<double>::infinity();
  const std::string csv = Csv(r);
  EXPECT_TRUE(HasLine(csv, "worst_case,Vf.high,,V,,Vf 最坏情况上限（无法计算：该设计下无有限值）"))
      << csv;
  EXPECT_TRUE(HasLine(
      csv,
      "cell_coefficient,cell_coefficient,,V/°C,,Vf 每节温度系数（无法计算：该设计下无有限值）"));
  const std::string json = Json(r);
  EXPECT_NE(json.find(R"("nominal": 13.685, "high": null})"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("cell_coefficient": null,)"), std::string::npos);
  for (const std::string* text : {&csv, &json}) {
    EXPECT_EQ(text->find("nan"), std::string::npos);
    EXPECT_EQ(text->find("inf"), std::string::npos);
  }
}

// ---------------------------------------------------------------- CSV cells

struct CellCase {
  const char* name;
  std::string got;
  const char* want;
};
void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.name;
}
class Cells : public testing::TestWithParam<CellCase> {};
TEST_P(Cells, AreWritten) {
  EXPECT_EQ(GetParam().got, GetParam().want);
}
std::string CellName(const testing::TestParamInfo<CellCase>& info) {
  return info.param.name;
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Text, Cells, testing::Values(
    CellCase{"Formula",            TextCell("=1+2.txt"),   "'=1+2.txt"},
    CellCase{"Plus",               TextCell("+86 10"),     "'+86 10"},
    CellCase{"Minus",              TextCell("-1"),         "'-1"},
    CellCase{"At",                 TextCell("@SUM(A1)"),   "'@SUM(A1)"},
    CellCase{"Tab",                TextCell("\tx"),        "'\tx"},
    CellCase{"CarriageReturn",     TextCell("\rx"),        "\"'\rx\""},
    CellCase{"FormulaWithComma",   TextCell("=A1,B1"),     "\"'=A1,B1\""},
    CellCase{"EqualsInside",       TextCell("a=b"),        "a=b"},
    CellCase{"QuoteDoubled",       TextCell("a\"b"),       "\"a\"\"b\""},
    CellCase{"Empty",              TextCell(""),           ""},
    CellCase{"NegativeNumber",     NumberCell("-0.0039"),  "-0.0039"}),
    CellName);
// clang-format on

TEST(Csv, AFileNamedAsAFormulaIsText) {
  const std::string csv = Csv(Sound("=1+2.txt"));
  EXPECT_TRUE(HasLine(csv, "settings,file,'=1+2.txt,,,设计文件")) << csv;
  // A negative number is no formula.
  EXPECT_TRUE(HasLine(csv, "settings,reference_slope,-0.0039,V/°C,,基准电压温度系数"));
}

// ---------------------------------------------------------------- BOM CSV

// Parts written by hand: a 2.2 MΩ divider resistor in 0805 dissipating
// 47 µW, an entered sense resistor in Ω, a pin resistor with no figures.
Report HandBom() {
  Report r;
  r.data.bom = {
      {"RS1", "kΩ", 2153.8, 2200, true, 0.0025, 4.7e-5, 10.17, "0805"},
      {"RS", "Ω", 0.01, 0.01, false, 0.01, 16.272, 0.40338, std::nullopt},
      {"RG1", "kΩ", 4, 4.02, true, 0.005, std::nullopt, std::nullopt, std::nullopt},
  };
  Table bom{"bom",
            "物料清单",
            {{"series", "来源", Align::Left}, {"tolerance", "所需精度", Align::Right}},
            {},
            {}};
  bom.rows = {{"RS1", {"E96", "±0.25%"}}, {"RS", {"输入值", "-"}}, {"RG1", {"E96", "±0.5%"}}};
  r.tables.push_back(bom);
  return r;
}

TEST(BomCsv, OneRowPerPart) {
  const std::string csv = BomCsv(HandBom());
  ASSERT_EQ(csv.substr(0, kUtf8Bom.size()), kUtf8Bom);
  // clang-format off
  const std::vector<std::string> want{
    "位号,数值,单位,系列,精度,封装,最坏功耗 (W),最坏电压 (V)",
    "RS1,2.2,MΩ,E96,±0.25%,0805,0.000047,10.2",
    "RS,0.01,Ω,输入值,'-,,16.3,0.403",
    "RG1,4.02,kΩ,E96,±0.5%,,,",
  };
  // clang-format on
  EXPECT_EQ(Lines(csv), want) << csv;
  EXPECT_TRUE(csv.ends_with("\r\n"));
  EXPECT_EQ(csv.find('\n'), csv.find("\r\n") + 1) << "every line ends in CR LF";
}

TEST(BomCsv, ListsEveryPartOfADesign) {
  const std::string csv = BomCsv(Sound());
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_EQ(lines.size(), 11u) << csv;
  EXPECT_EQ(lines[1].substr(0, lines[1].find(',', 4)), "RS1,45");
  EXPECT_EQ(lines[10].substr(0, lines[10].find(',', 3)), "RS,0.1");
}

// ---------------------------------------------------------------- sweep

// Plain decimals only: an exponent follows a digit or a point.
const std::regex kExponent("[0-9.][eE][+-]?[0-9]");
const std::regex kNumber("[0-9]+\\.[0-9]+");
// Single-precision noise: a single widened to a double and written with
// the double's digits (39.99999940395356, 0.10000000149011612). A single
// never needs more than nine significant digits to read back, and the
// report's doubles (settings, yields) are short decimals.
bool Noisy(const std::string& number) {
  const std::size_t first = number.find_first_of("123456789");
  if (first == std::string::npos) return false;
  std::size_t digits = 0;
  for (std::size_t i = first; i < number.size(); ++i) digits += number[i] != '.';
  return digits > 9;
}

void ExpectPlain(const std::string& document, const std::string& what) {
  std::smatch m;
  EXPECT_FALSE(std::regex_search(document, m, kExponent)) << what << ": " << m.str();
  for (const char* word : {"nan", "NaN", "inf", "Inf"}) {
    EXPECT_EQ(document.find(word), std::string::npos) << what << ": " << word;
  }
  for (auto it = std::sregex_iterator(document.begin(), document.end(), kNumber);
       it != std::sregex_iterator(); ++it) {
    EXPECT_FALSE(Noisy(it->str()))
        << what << ": " << it->str() << " in "
        << document.substr(std::max<std::ptrdiff_t>(0, it->position() - 80), 160);
  }
}

TEST(Sweep, NoExponentNoNaNNoNoiseInAnyDocument) {
  constexpr int kVolts[] = {6, 12, 24, 36, 48, 60, 72, 76};
  constexpr int kAmpHours[] = {1, 7, 40, 100, 200, 400};
  constexpr Series kSeries[] = {Series::Table, Series::E12, Series::E24,
                                Series::E48,   Series::E96, Series::E192};
  constexpr Chemistry kChemistries[] = {Chemistry::Agm, Chemistry::Gel, Chemistry::Flooded};
  constexpr double kTolerances[] = {0.0005, 0.001, 0.005, 0.01, 0.02, 0.05};
  std::size_t made = 0, i = 0;
  for (int volts : kVolts) {
    for (int ampHours : kAmpHours) {
      const DesignCase c{"sweep",
                         volts,
                         ampHours,
                         kSeries[i % std::size(kSeries)],
                         kChemistries[i % std::size(kChemistries)],
                         kTolerances[(i / 2) % std::size(kTolerances)],
                         i % 4 == 3};
      ++i;
      const std::optional<Report> r = Designed(c);
      if (!r) continue;
      ++made;
      const std::string what = std::to_string(volts) + " V " + std::to_string(ampHours) + " Ah";
      ExpectPlain(Text(*r), what + " text");
      ExpectPlain(Csv(*r), what + " CSV");
      ExpectPlain(Json(*r), what + " JSON");
      ExpectPlain(BomCsv(*r), what + " BOM CSV");
    }
  }
  // Nearly every design of the sweep is made; one the advisor finds no
  // values for proves nothing either way.
  EXPECT_GE(made, i * 9 / 10) << made << " of " << i;
}

// A battery of no whole cell (1 V) has no per-cell figures: the documents
// say so instead of printing "nan".
TEST(Sweep, ABatteryOfNoCellsPrintsNoNaN) {
  const std::optional<Report> r =
      Designed({"one volt", 1, 1, Series::Table, Chemistry::Agm, 0.01, false});
  ASSERT_TRUE(r.has_value());
  ExpectPlain(Text(*r), "1 V text");
  ExpectPlain(Csv(*r), "1 V CSV");
  ExpectPlain(Json(*r), "1 V JSON");
  ExpectPlain(BomCsv(*r), "1 V BOM CSV");
}

}  // namespace
}  // namespace report
