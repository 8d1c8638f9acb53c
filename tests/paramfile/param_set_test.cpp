#include "paramfile/param_set.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design_state.h"

namespace paramfile {
namespace {

std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}
float FromBits(std::uint32_t u) {
  return std::bit_cast<float>(u);
}

constexpr float kFloatMax = std::numeric_limits<float>::max();

// A typical design: 12 V, 12 Ah and the usual resistors.
ParameterSet Typical() {
  ParameterSet s;
  s.perVch = 85.0f;
  s.perVoc = 125.0f;
  s.perVf = 117.0f;
  s.perItc = 0.4f;
  s.perIoct = 2.0f;
  s.perIbulk = 20.0f;
  s.pVRALV = 12;
  s.pVRALAH = 12;
  s.pROVC1 = 10.0f;
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pRP = 30.0f;
  return s;
}

const std::array<std::string, kLineCount> kTypicalLines = {"85", "125", "117", "0.4",  "2",   "20",
                                                           "12", "12",  "10",  "11.5", "0.1", "30"};

std::string Join(const std::array<std::string, kLineCount>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text.append(line).append(end);
  return text;
}

// The lines of a serialized set, each checked to end with CR LF.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last CR LF: " << text.substr(pos);
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

bool IsPlainDecimal(const std::string& line) {
  if (line.empty()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool ok = (c >= '0' && c <= '9') || c == '.' || (c == '-' && i == 0);
    if (!ok) return false;
  }
  return true;
}

void ExpectSameBits(const ParameterSet& got, const ParameterSet& want) {
  EXPECT_EQ(Bits(got.perVch), Bits(want.perVch));
  EXPECT_EQ(Bits(got.perVoc), Bits(want.perVoc));
  EXPECT_EQ(Bits(got.perVf), Bits(want.perVf));
  EXPECT_EQ(Bits(got.perItc), Bits(want.perItc));
  EXPECT_EQ(Bits(got.perIoct), Bits(want.perIoct));
  EXPECT_EQ(Bits(got.perIbulk), Bits(want.perIbulk));
  EXPECT_EQ(got.pVRALV, want.pVRALV);
  EXPECT_EQ(got.pVRALAH, want.pVRALAH);
  EXPECT_EQ(Bits(got.pROVC1), Bits(want.pROVC1));
  EXPECT_EQ(Bits(got.pRSET), Bits(want.pRSET));
  EXPECT_EQ(Bits(got.pRS), Bits(want.pRS));
  EXPECT_EQ(Bits(got.pRP), Bits(want.pRP));
}

// ---------------------------------------------------------------- writing

TEST(Serialize, WritesTwelveCrLfLinesInFileOrder) {
  EXPECT_EQ(Serialize(Typical()), Join(kTypicalLines));
}

TEST(Serialize, FromStateTakesTheRequestedSideOnly) {
  engine::DesignState state;  // default percentages
  state.pVRALV = 24;
  state.pVRALAH = 48;
  state.pROVC1 = 1.0f;
  state.pRSET = 2.0f;
  state.pRS = 3.0f;
  state.pRP = 4.0f;
  state.perFVch = 99.0f;  // the achieved side must not leak into the file
  state.pFRS1 = 5.0f;
  EXPECT_EQ(Serialize(FromState(state)),
            Join({"85", "125", "117", "0.4", "2", "20", "24", "48", "1", "2", "3", "4"}));
}

// Each value goes on every single-precision line; the text it gets is the
// shortest plain decimal that reads back (via double, then single) as the
// same bits, the nearest to the value among equally short ones; worked out
// independently of this code.
struct SingleCase {
  const char* name;
  float value;
  const char* text;
};

class SingleLines : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleLines, WriteTheFewestDigitsAndReadBackBitForBit) {
  const SingleCase& c = GetParam();
  ParameterSet set = Typical();
  for (float* f : {&set.perVch, &set.perVoc, &set.perVf, &set.perItc, &set.perIoct, &set.perIbulk,
                   &set.pROVC1, &set.pRSET, &set.pRS, &set.pRP}) {
    *f = c.value;
  }
  const std::string text = Serialize(set);
  const std::vector<std::string> lines = SplitCrLf(text);
  ASSERT_EQ(lines.size(), 12u);
  for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 10u, 11u}) {
    EXPECT_EQ(lines[i], c.text) << "line " << i + 1;
  }
  const ParseResult back = Parse(text);
  ASSERT_TRUE(back.set) << back.error.detail;
  ExpectSameBits(*back.set, set);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, SingleLines,
    testing::Values(
        SingleCase{"Zero",                       0.0f,                                     "0"},
        SingleCase{"NegativeZero",               -0.0f,                                    "-0"},
        SingleCase{"VchDefault",                 85.0f,                                    "85"},
        SingleCase{"ItcDefault",                 0.4f,                                     "0.4"},
        SingleCase{"Half",                       0.5f,                                     "0.5"},
        SingleCase{"VfDefault",                  117.0f,                                   "117"},
        SingleCase{"RsItem",                     0.1f,                                     "0.1"},
        SingleCase{"RsetItem",                   11.5f,                                    "11.5"},
        SingleCase{"MoreDecimalsThanThePattern", 85.6f,                                    "85.6"},
        SingleCase{"Negative",                   -12.75f,                                  "-12.75"},
        SingleCase{"ThirdNeedsEightDigits",      1.0f / 3.0f,                              "0.33333334"},
        SingleCase{"TenThousandth",              0.0001f,                                  "0.0001"},
        SingleCase{"SevenDigitsBeforeThePoint",  123456.79f,                               "123456.79"},
        SingleCase{"LargeWhole",                 16777216.0f,                              "16777216"},
        SingleCase{"TenBillion",                 1e10f,                                    "10000000000"},
        // Large singles are whole numbers: their exact digits are as short as
        // any text that reads back, and exact beats merely close.
        SingleCase{"Huge",                       3e38f,                                    "300000000549775575777803994281145270272"},
        SingleCase{"Largest",                    kFloatMax,                                "340282346638528859811704183484516925440"},
        SingleCase{"MostNegative",               -kFloatMax,                               "-340282346638528859811704183484516925440"},
        SingleCase{"SmallestNormal",             std::numeric_limits<float>::min(),        "0.000000000000000000000000000000000000011754944"},
        SingleCase{"SmallestSubnormal",          std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001"},
        // The one positive single whose shortest text (…7038531) reads back,
        // through double rounding, as its neighbour: it needs a digit more.
        SingleCase{"DoubleRoundingTrap",         FromBits(0x15ae43fd),                     "0.000000000000000000000000070385307"}),
    [](const testing::TestParamInfo<SingleCase>& row) { return std::string(row.param.name); });
// clang-format on

struct WholeCase {
  const char* name;
  std::int16_t value;
  const char* text;
};

class WholeLines : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeLines, WriteDigitsAndReadBack) {
  const WholeCase& c = GetParam();
  ParameterSet set = Typical();
  set.pVRALV = c.value;
  set.pVRALAH = c.value;
  const std::string text = Serialize(set);
  const std::vector<std::string> lines = SplitCrLf(text);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[6], c.text);
  EXPECT_EQ(lines[7], c.text);
  const ParseResult back = Parse(text);
  ASSERT_TRUE(back.set) << back.error.detail;
  EXPECT_EQ(back.set->pVRALV, c.value);
  EXPECT_EQ(back.set->pVRALAH, c.value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, WholeLines,
    testing::Values(
        WholeCase{"Zero",            0,      "0"},
        WholeCase{"Typical",         48,     "48"},
        WholeCase{"LastVoltageItem", 76,     "76"},
        WholeCase{"MinusOne",        -1,     "-1"},
        WholeCase{"Largest",         32767,  "32767"},
        WholeCase{"Smallest",        -32768, "-32768"}),
    [](const testing::TestParamInfo<WholeCase>& row) { return std::string(row.param.name); });
// clang-format on

// Any single at all, not only the ones above: uniformly drawn bit patterns
// (so every binade, subnormals and negatives alike) survive the round trip
// and are written in plain decimal.
TEST(RoundTrip, RandomSinglesComeBackBitForBit) {
  std::mt19937 random(20240601u);
  for (int trial = 0; trial < 20000; ++trial) {
    ParameterSet set;
    for (float* f : {&set.perVch, &set.perVoc, &set.perVf, &set.perItc, &set.perIoct, &set.perIbulk,
                     &set.pROVC1, &set.pRSET, &set.pRS, &set.pRP}) {
      float v;
      do v = FromBits(static_cast<std::uint32_t>(random()));
      while (!std::isfinite(v));
      *f = v;
    }
    set.pVRALV = static_cast<std::int16_t>(random());
    set.pVRALAH = static_cast<std::int16_t>(random());
    const std::string text = Serialize(set);
    const std::vector<std::string> lines = SplitCrLf(text);
    ASSERT_EQ(lines.size(), 12u) << text;
    for (const std::string& line : lines) ASSERT_TRUE(IsPlainDecimal(line)) << line;
    const ParseResult back = Parse(text);
    ASSERT_TRUE(back.set) << text << back.error.detail;
    ASSERT_EQ(std::memcmp(&*back.set, &set, sizeof set), 0) << text;
  }
}

TEST(Serialize, ReportsTheFirstLineThatCannotBeWritten) {
  ParameterSet set = Typical();
  EXPECT_EQ(FirstUnwritableLine(set), 0);
  set.pRS = std::numeric_limits<float>::infinity();
  set.pRP = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(FirstUnwritableLine(set), 11);
  set.perItc = -std::numeric_limits<float>::infinity();
  EXPECT_EQ(FirstUnwritableLine(set), 4);
}

// ---------------------------------------------------------------- reading

struct AcceptCase {
  const char* name;
  std::string bytes;
  ParameterSet expected;
};

ParameterSet TypicalWith(void (*change)(ParameterSet&)) {
  ParameterSet s = Typical();
  change(s);
  return s;
}

std::string TypicalWithLine(int line, std::string text, std::string_view end = "\r\n") {
  std::array<std::string, kLineCount> lines = kTypicalLines;
  lines[static_cast<std::size_t>(line - 1)] = std::move(text);
  return Join(lines, end);
}

class Accepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(Accepts, ReadsTheTwelveValues) {
  const AcceptCase& c = GetParam();
  const ParseResult r = Parse(c.bytes);
  ASSERT_TRUE(r.set) << "refused: line " << r.error.line << ": " << r.error.detail;
  ExpectSameBits(*r.set, c.expected);
}

std::string WithoutLastLineEnd() {
  std::string s = Join(kTypicalLines);
  s.resize(s.size() - 2);
  return s;
}

std::string MixedLineEnds() {
  std::string s;
  for (std::size_t i = 0; i < kTypicalLines.size(); ++i)
    s += kTypicalLines[i] + (i % 2 ? "\n" : "\r\n");
  return s;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, Accepts,
    testing::Values(
        AcceptCase{"CrLf",                          Join(kTypicalLines),                                           Typical()},
        AcceptCase{"LineFeedOnly",                  Join(kTypicalLines, "\n"),                                     Typical()},
        AcceptCase{"MixedLineEnds",                 MixedLineEnds(),                                               Typical()},
        AcceptCase{"LastLineWithoutLineEnd",        WithoutLastLineEnd(),                                          Typical()},
        AcceptCase{"ByteOrderMark",                 "\xEF\xBB\xBF" + Join(kTypicalLines),                          Typical()},
        AcceptCase{"BlanksAroundNumbers",           TypicalWithLine(1, " \t 86.5  "),                              TypicalWith([](ParameterSet& s) { s.perVch = 86.5f; })},
        AcceptCase{"FractionWithoutLeadingZero",    TypicalWithLine(4, ".5"),                                      TypicalWith([](ParameterSet& s) { s.perItc = 0.5f; })},
        AcceptCase{"NegativeFraction",              TypicalWithLine(12, "-.25"),                                   TypicalWith([](ParameterSet& s) { s.pRP = -0.25f; })},
        AcceptCase{"ManyDigitsRoundToSingle",       TypicalWithLine(11, "0.1000000000000000000001"),               TypicalWith([](ParameterSet& s) { s.pRS = 0.1f; })},
        AcceptCase{"BelowTheOverflowMidpoint",      TypicalWithLine(9, "340282356000000000000000000000000000000"), TypicalWith([](ParameterSet& s) { s.pROVC1 = kFloatMax; })},
        AcceptCase{"UnderflowIsZero",               TypicalWithLine(10, "0." + std::string(60, '0') + "1"),        TypicalWith([](ParameterSet& s) { s.pRSET = 0.0f; })},
        AcceptCase{"VoltageHalfRoundsDownToEven",   TypicalWithLine(7, "12.5"),                                    TypicalWith([](ParameterSet& s) { s.pVRALV = 12; })},
        AcceptCase{"VoltageHalfRoundsUpToEven",     TypicalWithLine(7, "13.5"),                                    TypicalWith([](ParameterSet& s) { s.pVRALV = 14; })},
        AcceptCase{"VoltageFractionRounds",         TypicalWithLine(7, "23.6"),                                    TypicalWith([](ParameterSet& s) { s.pVRALV = 24; })},
        AcceptCase{"CapacityMinusHalfIsZero",       TypicalWithLine(8, "-0.5"),                                    TypicalWith([](ParameterSet& s) { s.pVRALAH = 0; })},
        AcceptCase{"CapacityJustInsideTop",         TypicalWithLine(8, "32767.4"),                                 TypicalWith([](ParameterSet& s) { s.pVRALAH = 32767; })},
        AcceptCase{"CapacityHalfBelowBottomIsEven", TypicalWithLine(8, "-32768.5"),                                TypicalWith([](ParameterSet& s) { s.pVRALAH = -32768; })}),
    [](const testing::TestParamInfo<AcceptCase>& row) { return std::string(row.param.name); });
// clang-format on

struct RefuseCase {
  const char* name;
  std::string bytes;
  ErrorKind kind;
  int line;
};

class Refuses : public testing::TestWithParam<RefuseCase> {};

TEST_P(Refuses, NamesTheKindAndTheLine) {
  const RefuseCase& c = GetParam();
  const ParseResult r = Parse(c.bytes);
  EXPECT_FALSE(r.set);
  EXPECT_EQ(r.error.kind, c.kind) << r.error.detail;
  EXPECT_EQ(r.error.line, c.line) << r.error.detail;
  EXPECT_FALSE(r.error.detail.empty());
}

std::string ElevenLines() {
  std::string s;
  for (std::size_t i = 0; i < 11; ++i) s += kTypicalLines[i] + "\r\n";
  return s;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, Refuses,
    testing::Values(
        RefuseCase{"EmptyFile",                       "",                                                             ErrorKind::BadLine,      1},
        RefuseCase{"OnlyByteOrderMark",               "\xEF\xBB\xBF",                                                 ErrorKind::BadLine,      1},
        RefuseCase{"OneLineEndOnly",                  "\r\n",                                                         ErrorKind::BadLine,      1},
        RefuseCase{"ElevenLines",                     ElevenLines(),                                                  ErrorKind::BadLine,      12},
        RefuseCase{"EmptyThirteenthLine",             Join(kTypicalLines) + "\r\n",                                   ErrorKind::TooManyLines, 13},
        RefuseCase{"EmptyThirteenthLineFeed",         Join(kTypicalLines, "\n") + "\n",                               ErrorKind::TooManyLines, 13},
        RefuseCase{"ThirteenthNumber",                Join(kTypicalLines) + "5\r\n",                                  ErrorKind::TooManyLines, 13},
        RefuseCase{"BlankAfterTwelfthLine",           Join(kTypicalLines) + " ",                                      ErrorKind::TooManyLines, 13},
        RefuseCase{"TooManyLinesComesBeforeABadLine", TypicalWithLine(1, "abc") + "\r\n",                             ErrorKind::TooManyLines, 13},
        RefuseCase{"EmptyLine",                       TypicalWithLine(5, ""),                                         ErrorKind::BadLine,      5},
        RefuseCase{"BlankLine",                       TypicalWithLine(3, " \t "),                                     ErrorKind::BadLine,      3},
        RefuseCase{"Letters",                         TypicalWithLine(2, "abc"),                                      ErrorKind::BadLine,      2},
        RefuseCase{"NumberThenLetters",               TypicalWithLine(9, "10k"),                                      ErrorKind::BadLine,      9},
        RefuseCase{"Exponent",                        TypicalWithLine(4, "4e-1"),                                     ErrorKind::BadLine,      4},
        RefuseCase{"PlusSign",                        TypicalWithLine(6, "+20"),                                      ErrorKind::BadLine,      6},
        RefuseCase{"DecimalComma",                    TypicalWithLine(10, "11,5"),                                    ErrorKind::BadLine,      10},
        RefuseCase{"FullwidthDigits",                 TypicalWithLine(1, "８５"),                                     ErrorKind::BadLine,      1},
        RefuseCase{"NulByte",                         TypicalWithLine(11, std::string("0.1\0", 4)),                   ErrorKind::BadLine,      11},
        RefuseCase{"ByteOrderMarkNotAtStart",         TypicalWithLine(2, "\xEF\xBB\xBF" "125"),                       ErrorKind::BadLine,      2},
        // A carriage return alone is no line end: the whole file is one line.
        RefuseCase{"CarriageReturnsOnly",             Join(kTypicalLines, "\r"),                                      ErrorKind::BadLine,      1},
        RefuseCase{"DoubledCarriageReturn",           TypicalWithLine(3, "117\r"),                                    ErrorKind::BadLine,      3},
        RefuseCase{"VoltageAboveInt16",               TypicalWithLine(7, "32767.5"),                                  ErrorKind::OutOfRange,   7},
        RefuseCase{"CapacityFortyThousand",           TypicalWithLine(8, "40000"),                                    ErrorKind::OutOfRange,   8},
        RefuseCase{"CapacityBelowInt16",              TypicalWithLine(8, "-32769"),                                   ErrorKind::OutOfRange,   8},
        RefuseCase{"VoltageHuge",                     TypicalWithLine(7, "1" + std::string(400, '0')),                ErrorKind::OutOfRange,   7},
        RefuseCase{"SingleOverflow",                  TypicalWithLine(12, "1" + std::string(39, '0')),                ErrorKind::OutOfRange,   12},
        RefuseCase{"AboveTheOverflowMidpoint",        TypicalWithLine(9, "-340282357000000000000000000000000000000"), ErrorKind::OutOfRange,   9},
        RefuseCase{"DoubleOverflow",                  TypicalWithLine(1, std::string(400, '9')),                      ErrorKind::OutOfRange,   1}),
    [](const testing::TestParamInfo<RefuseCase>& row) { return std::string(row.param.name); });
// clang-format on

// ---------------------------------------------------------------- import

struct SetpointCase {
  const char* name;
  ParameterSet set;
  float pVoc, pVf, pVch, pIoct, pItc, pIbulk;
};

class Recomputes : public testing::TestWithParam<SetpointCase> {};

TEST_P(Recomputes, TheSixRequestedSetpoints) {
  const SetpointCase& c = GetParam();
  engine::DesignState record;
  const ImportResult r = ApplyImport(record, c.set);
  ASSERT_TRUE(r.ok()) << r.error.detail;
  EXPECT_EQ(Bits(record.pVoc), Bits(c.pVoc));
  EXPECT_EQ(Bits(record.pVf), Bits(c.pVf));
  EXPECT_EQ(Bits(record.pVch), Bits(c.pVch));
  EXPECT_EQ(Bits(record.pIoct), Bits(c.pIoct));
  EXPECT_EQ(Bits(record.pItc), Bits(c.pItc)) << record.pItc;
  EXPECT_EQ(Bits(record.pIbulk), Bits(c.pIbulk));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Imports, Recomputes,
    testing::Values(
        // 12 Ah at 0.4 % is a trickle current of 48 mA.
        SetpointCase{"TypicalTwelveVoltTwelveAh",   Typical(),                                                             15.0f,  14.04f,  10.2f,  0.24f,  48.0f,  2.4f},
        // 6 x 0.53f x 1000 / 100 rounds to 31.8f; dividing by 100 before
        // multiplying by 1000 would give 31.799997f instead.
        SetpointCase{"ItcMultipliesBeforeDividing", TypicalWith([](ParameterSet& s) { s.pVRALAH = 6; s.perItc = 0.53f; }), 15.0f,  14.04f,  10.2f,  0.12f,  31.8f,  1.2f},
        SetpointCase{"NegativeBattery",             TypicalWith([](ParameterSet& s) { s.pVRALV = -12; s.pVRALAH = -12; }), -15.0f, -14.04f, -10.2f, -0.24f, -48.0f, -2.4f},
        SetpointCase{"ZeroBattery",                 TypicalWith([](ParameterSet& s) { s.pVRALV = 0; s.pVRALAH = 0; }),     0.0f,   0.0f,    0.0f,   0.0f,   0.0f,   0.0f}),
    [](const testing::TestParamInfo<SetpointCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(ApplyImport, StoresTheTwelveFieldsAndKeepsEverythingElse) {
  engine::DesignState current;
  current.pRS1 = 1.5f;
  current.pFRS2 = 2.5f;
  current.perFVch = 86.0f;
  current.pItrck = 0.01f;
  current.pFItc = 7.0f;

  engine::DesignState expected = current;
  expected.perVch = 85.0f;
  expected.perVoc = 125.0f;
  expected.perVf = 117.0f;
  expected.perItc = 0.4f;
  expected.perIoct = 2.0f;
  expected.perIbulk = 20.0f;
  expected.pVRALV = 12;
  expected.pVRALAH = 12;
  expected.pROVC1 = 10.0f;
  expected.pRSET = 11.5f;
  expected.pRS = 0.1f;
  expected.pRP = 30.0f;
  expected.pVoc = 15.0f;
  expected.pVf = 14.04f;
  expected.pVch = 10.2f;
  expected.pIoct = 0.24f;
  expected.pItc = 48.0f;
  expected.pIbulk = 2.4f;

  const ImportResult r = ApplyImport(current, Typical());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(current == expected);
}

struct OverflowCase {
  const char* name;
  ParameterSet set;
  const char* setpoint;
};

class SetpointOverflow : public testing::TestWithParam<OverflowCase> {};

TEST_P(SetpointOverflow, RefusesTheWholeImport) {
  const OverflowCase& c = GetParam();
  engine::DesignState record;
  const ImportResult r = ApplyImport(record, c.set);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(record == engine::DesignState{});
  EXPECT_EQ(r.error.kind, ErrorKind::SetpointOverflow);
  EXPECT_EQ(r.error.line, 0);
  EXPECT_NE(r.error.detail.find(c.setpoint), std::string::npos) << r.error.detail;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Imports, SetpointOverflow,
    testing::Values(
        OverflowCase{"Voc",     TypicalWith([](ParameterSet& s) { s.pVRALV = 200; s.perVoc = 3e38f; }),          "Voc"},
        OverflowCase{"Vch",     TypicalWith([](ParameterSet& s) { s.pVRALV = -200; s.perVch = 3e38f; }),         "Vch"},
        // 1e36 % of 1000 Ah is 1e37 A, which fits, but 1e40 mA does not.
        OverflowCase{"ItcOnly", TypicalWith([](ParameterSet& s) { s.pVRALAH = 1000; s.perItc = 1e36f; }),        "Itc"},
        OverflowCase{"Ibulk",   TypicalWith([](ParameterSet& s) { s.pVRALAH = 32767; s.perIbulk = kFloatMax; }), "Ibulk"}),
    [](const testing::TestParamInfo<OverflowCase>& row) { return std::string(row.param.name); });
// clang-format on

}  // namespace
}  // namespace paramfile
