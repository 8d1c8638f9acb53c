#include "engine/numeric.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace engine {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kFloatMax = std::numeric_limits<float>::max();

using testing_support::Bits;

struct LenientCase {
  const char* name;
  const char* text;
  double expected;
};

class LenientReading : public testing::TestWithParam<LenientCase> {};

TEST_P(LenientReading, ReadsTheLeadingNumber) {
  const LenientCase& c = GetParam();
  const double got = ReadLenient(c.text);
  if (std::isinf(c.expected)) {
    EXPECT_EQ(got, c.expected);
  } else {
    EXPECT_DOUBLE_EQ(got, c.expected);
  }
  EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << "sign of " << got;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, LenientReading,
    testing::Values(
        LenientCase{"DigitsThenLetters",          "12abc",          12},
        LenientCase{"Empty",                      "",               0},
        LenientCase{"Letter",                     "abc",            0},
        LenientCase{"PromptWithDigitBehind",      "输入5",          0},
        LenientCase{"LeadingSpacesAndTabs",       " \t 85",         85},
        LenientCase{"LeadingZeros",               "085",            85},
        LenientCase{"Minus",                      "-5",             -5},
        LenientCase{"Plus",                       "+7",             7},
        LenientCase{"FractionWithoutLeadingZero", ".5",             0.5},
        LenientCase{"TrailingPoint",              "85.",            85},
        LenientCase{"KiloSuffix",                 "4.7k",           4.7},
        LenientCase{"Exponent",                   "1e3",            1000},
        LenientCase{"NegativeExponent",           "1E-2",           0.01},
        LenientCase{"ExponentWithPlus",           "2e+2",           200},
        LenientCase{"LetterEWithoutDigits",       "1e",             1},
        LenientCase{"ExponentSignWithoutDigits",  "1e+x",           1},
        LenientCase{"LoneMinus",                  "-",              0},
        LenientCase{"LonePoint",                  ".",              0},
        LenientCase{"MinusPointLetter",           "-.x",            0},
        LenientCase{"CommaIsNoDecimalPoint",      "1,5",            1},
        LenientCase{"HexIsNotANumber",            "0x10",           0},
        LenientCase{"InfIsNotANumber",            "inf",            0},
        LenientCase{"NanIsNotANumber",            "nan",            0},
        LenientCase{"FullwidthDigits",            "１２",           0},
        LenientCase{"BlankBeforeSign",            " -.25e1",        -2.5},
        LenientCase{"SpaceAfterSign",             "- 5",            0},
        LenientCase{"OverflowReadsAsInfinity",    "1e999",          kInf},
        LenientCase{"NegativeOverflow",           "-1e999",         -kInf},
        LenientCase{"LongMantissaOverflow",       "1234567890e300", kInf},
        LenientCase{"UnderflowReadsAsZero",       "1e-999",         0},
        LenientCase{"NegativeUnderflowKeepsSign", "-1e-999",        -0.0}),
    [](const testing::TestParamInfo<LenientCase>& row) { return std::string(row.param.name); });
// clang-format on

struct StrictCase {
  const char* name;
  const char* text;
  std::optional<double> expected;
};

class StrictReading : public testing::TestWithParam<StrictCase> {};

TEST_P(StrictReading, AcceptsOnlyAWholeNumber) {
  const StrictCase& c = GetParam();
  const std::optional<double> got = ReadStrict(c.text);
  ASSERT_EQ(got.has_value(), c.expected.has_value());
  if (got) {
    EXPECT_DOUBLE_EQ(*got, *c.expected);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, StrictReading,
    testing::Values(
        StrictCase{"Whole",                       "12",          12},
        StrictCase{"BlanksAround",                " \t12 \t",    12},
        StrictCase{"NegativeFraction",            "-3.25",       -3.25},
        StrictCase{"FractionWithoutLeadingZero",  ".5",          0.5},
        StrictCase{"NegativeFractionWithoutZero", "-.5",         -0.5},
        StrictCase{"TrailingPoint",               "5.",          5},
        StrictCase{"LongDigits",                  "0.100000001", 0.100000001},
        StrictCase{"Empty",                       "",            std::nullopt},
        StrictCase{"Blanks",                      "  ",          std::nullopt},
        StrictCase{"Plus",                        "+5",          std::nullopt},
        StrictCase{"Exponent",                    "1e3",         std::nullopt},
        StrictCase{"TrailingLetters",             "12abc",       std::nullopt},
        StrictCase{"TwoPoints",                   "1.2.3",       std::nullopt},
        StrictCase{"LoneMinus",                   "-",           std::nullopt},
        StrictCase{"LonePoint",                   ".",           std::nullopt},
        StrictCase{"SpaceInside",                 "- 5",         std::nullopt},
        StrictCase{"Comma",                       "1,5",         std::nullopt},
        StrictCase{"Hex",                         "0x10",        std::nullopt},
        StrictCase{"Inf",                         "inf",         std::nullopt},
        StrictCase{"Nan",                         "nan",         std::nullopt},
        StrictCase{"CarriageReturn",              "12\r",        std::nullopt}),
    [](const testing::TestParamInfo<StrictCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(StrictReading, HugeDigitStringsReadAsInfinity) {
  // The text is a number; that it does not fit is for the caller to refuse.
  const std::optional<double> got = ReadStrict("1" + std::string(400, '0'));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, kInf);
}

struct FoldCase {
  const char* name;
  const char* typed;
  const char* folded;
};

class FullWidth : public testing::TestWithParam<FoldCase> {};

TEST_P(FullWidth, FoldsToAscii) {
  EXPECT_EQ(FoldFullWidth(GetParam().typed), GetParam().folded);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Typed, FullWidth,
    testing::Values(
        FoldCase{"DigitsAndPoint",       "８５．５",       "85.5"},
        FoldCase{"Signs",                "－１２＋３",     "-12+3"},
        FoldCase{"IdeographicSpace",     "\u3000４８",     " 48"},
        FoldCase{"MixedWidths",          "1２.３4",        "12.34"},
        FoldCase{"OtherFullWidthKept",   "１ｋΩ",          "1ｋΩ"},
        FoldCase{"SlashAndCommaKept",    "１／２，３",      "1／2，3"},
        FoldCase{"AsciiUntouched",       "-1e5 x",         "-1e5 x"},
        FoldCase{"CutSequenceKept",      "\xEF\xBC",       "\xEF\xBC"}),
    [](const testing::TestParamInfo<FoldCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(FullWidth, ThenReadsByTheSameRules) {
  EXPECT_EQ(ReadLenient(FoldFullWidth("８５．５")), 85.5);
  EXPECT_EQ(ReadStrict(FoldFullWidth("\u3000－０．５\u3000")), -0.5);
  EXPECT_FALSE(ReadStrict(FoldFullWidth("＋５")));  // strict reading knows no plus sign
}

TEST(Int16Conversion, RoundsHalvesToEvenAndRefusesOutOfRange) {
  struct Case {
    double value;
    std::optional<std::int16_t> expected;
  };
  const Case cases[] = {
      {12.5, 12},
      {13.5, 14},
      {-12.5, -12},
      {-13.5, -14},
      {0.5, 0},
      {1.5, 2},
      {12.4999, 12},
      {12.5001, 13},
      {32767, 32767},
      {32767.4, 32767},
      {32767.5, std::nullopt},
      {-32768, -32768},
      {-32768.5, -32768},
      {-32768.6, std::nullopt},
      {40000, std::nullopt},
      {kInf, std::nullopt},
      {-kInf, std::nullopt},
      {kNaN, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ToInt16(c.value), c.expected);
  }
}

TEST(SingleConversion, RefusesWhatRoundsToInfinity) {
  // Half an ulp above the largest float is where rounding reaches infinity.
  const double halfUlp = 0x1p103;
  EXPECT_EQ(Bits(*ToSingle(0.1)), Bits(0.1f));
  EXPECT_EQ(ToSingle(static_cast<double>(kFloatMax)), kFloatMax);
  EXPECT_EQ(ToSingle(static_cast<double>(kFloatMax) + halfUlp / 2), kFloatMax);
  EXPECT_EQ(ToSingle(-static_cast<double>(kFloatMax) - halfUlp / 2), -kFloatMax);
  EXPECT_EQ(ToSingle(static_cast<double>(kFloatMax) + halfUlp), std::nullopt);
  EXPECT_EQ(ToSingle(3.5e38), std::nullopt);
  EXPECT_EQ(ToSingle(-3.5e38), std::nullopt);
  EXPECT_EQ(ToSingle(kInf), std::nullopt);
  EXPECT_EQ(ToSingle(kNaN), std::nullopt);
  // Underflow is ordinary rounding: the record can hold the zero.
  EXPECT_EQ(ToSingle(1e-50), 0.0f);
}

struct PatternCase {
  const char* name;
  float value;
  Pattern pattern;
  const char* expected;
};

class Patterns : public testing::TestWithParam<PatternCase> {};

TEST_P(Patterns, RenderTheExactBinaryValue) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(FormatPattern(c.value, c.pattern), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rendering, Patterns,
    testing::Values(
        PatternCase{"OneDecimal",               10.2f,     Pattern::OneDecimal,  "10.2"},
        PatternCase{"OneDecimalRoundsDown",     14.04f,    Pattern::OneDecimal,  "14.0"},
        PatternCase{"OneDecimalOf88_92",        88.92f,    Pattern::OneDecimal,  "88.9"},
        PatternCase{"WholeAddsNoPoint",         48.0f,     Pattern::Whole,       "48"},
        PatternCase{"TwoDecimals",              0.24f,     Pattern::TwoDecimals, "0.24"},
        PatternCase{"TwoDecimalsPadded",        2.4f,      Pattern::TwoDecimals, "2.40"},
        PatternCase{"WholeOf85_7",              85.7f,     Pattern::Whole,       "86"},
        PatternCase{"OneDecimalOf0_47",         0.47f,     Pattern::OneDecimal,  "0.5"},
        PatternCase{"ZeroOneDecimal",           0.0f,      Pattern::OneDecimal,  "0.0"},
        PatternCase{"ZeroTwoDecimals",          0.0f,      Pattern::TwoDecimals, "0.00"},
        PatternCase{"Negative",                 -0.6f,     Pattern::OneDecimal,  "-0.6"},
        PatternCase{"NegativeWhole",            -5.0f,     Pattern::Whole,       "-5"},
        // Exact halves go away from zero.
        PatternCase{"TieWhole",                 2.5f,      Pattern::Whole,       "3"},
        PatternCase{"TieWholeNegative",         -2.5f,     Pattern::Whole,       "-3"},
        PatternCase{"TieEvenWholeStillUp",      0.5f,      Pattern::Whole,       "1"},
        PatternCase{"TieOneDecimal",            0.25f,     Pattern::OneDecimal,  "0.3"},
        PatternCase{"TieTwoDecimals",           0.125f,    Pattern::TwoDecimals, "0.13"},
        // Not a tie in binary: 0.35f is 0.3499999940..., 0.05f is 0.0500000007...
        PatternCase{"BelowHalfInBinary",        0.35f,     Pattern::OneDecimal,  "0.3"},
        PatternCase{"AboveHalfInBinary",        0.05f,     Pattern::OneDecimal,  "0.1"},
        // A value that rounds to zero shows no minus sign.
        PatternCase{"NegativeRoundsToZero",     -0.04f,    Pattern::OneDecimal,  "0.0"},
        PatternCase{"NegativeZero",             -0.0f,     Pattern::Whole,       "0"},
        PatternCase{"NegativeTinyTwoDecimals",  -0.004f,   Pattern::TwoDecimals, "0.00"},
        PatternCase{"Large",                    1e10f,     Pattern::Whole,       "10000000000"},
        PatternCase{"LargestFloat",             kFloatMax, Pattern::Whole,       "340282346638528859811704183484516925440"},
        PatternCase{"LargeWithDecimals",        1e19f,     Pattern::TwoDecimals, "9999999980506447872.00"},
        PatternCase{"LargeNegativeWithDecimal", -1e19f,    Pattern::OneDecimal,  "-9999999980506447872.0"},
        PatternCase{"JustBelowTheLargePath",    9e16f,     Pattern::TwoDecimals, "90000000305594368.00"},
        PatternCase{"SmallestFloat",            1e-45f,    Pattern::TwoDecimals, "0.00"}),
    [](const testing::TestParamInfo<PatternCase>& row) { return std::string(row.param.name); });
// clang-format on

struct GeneralCase {
  const char* name;
  double value;
  bool single;  // held in single precision (7 digits) or double (15)
  const char* expected;
};

class GeneralForm : public testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralForm, WritesTheDigitsItNeeds) {
  const GeneralCase& c = GetParam();
  const std::string got =
      c.single ? FormatGeneral(static_cast<float>(c.value)) : FormatGeneral(c.value);
  EXPECT_EQ(got, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rendering, GeneralForm,
    testing::Values(
        GeneralCase{"Whole",                             10,                  true,  "10"},
        GeneralCase{"Tenth",                             0.1,                 true,  "0.1"},
        GeneralCase{"ElevenAndAHalf",                    11.5,                true,  "11.5"},
        GeneralCase{"FourPointSeven",                    4.7,                 true,  "4.7"},
        GeneralCase{"Negative",                          -0.5,                true,  "-0.5"},
        GeneralCase{"Zero",                              0,                   true,  "0"},
        GeneralCase{"NegativeZero",                      -0.0,                true,  "0"},
        GeneralCase{"SevenDigits",                       123456.7,            true,  "123456.7"},
        // 1234567.5 and 1234568.5 are exact in single: ties go away from zero.
        GeneralCase{"TieAtSeventhDigit",                 1234567.5,           true,  "1234568"},
        GeneralCase{"TieAtSeventhDigitOdd",              1234568.5,           true,  "1234569"},
        GeneralCase{"CarryAddsADigit",                   9999999.5,           true,  "10000000"},
        GeneralCase{"DoubleCarriesIntoOne",              0.9999999999999999,  false, "1"},
        GeneralCase{"WholeSingleKeepsAllDigits",         123456789,           true,  "123456792"},
        GeneralCase{"WholeBelow1e15",                    1e15,                true,  "999999986991104"},
        GeneralCase{"WholeAbove1e15",                    1e16,                true,  "1e16"},
        GeneralCase{"Large",                             1e20,                true,  "1e20"},
        GeneralCase{"LargeWithDigits",                   2.5e20,              true,  "2.5e20"},
        GeneralCase{"SmallestPlainJudgedOnRoundedValue", 0.0001,              true,  "0.0001"},
        GeneralCase{"JustBelowPlainRange",               0.00009999,          true,  "9.999e-5"},
        GeneralCase{"BelowPlainRange",                   1e-5,                true,  "1e-5"},
        GeneralCase{"SmallWithDigits",                   2.5e-5,              true,  "2.5e-5"},
        GeneralCase{"SmallNegative",                     -2.5e-5,             true,  "-2.5e-5"},
        GeneralCase{"DoubleTenth",                       0.1,                 false, "0.1"},
        GeneralCase{"DoubleKeepsFifteenDigits",          1234567.5,           false, "1234567.5"},
        GeneralCase{"DoubleRoundsAtFifteen",             0.30000000000000004, false, "0.3"},
        GeneralCase{"DoubleWhole",                       681,                 false, "681"}),
    [](const testing::TestParamInfo<GeneralCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(GeneralForm, ReadsBackThroughLenientReading) {
  // The lists read the general form back leniently, so every form written
  // must read as the value it stands for, to its significant digits.
  for (const float f : {0.1f, 11.5f, 1e20f, 2.5e-5f, -7.25f, 123456.7f, 3e38f, 1e-45f}) {
    SCOPED_TRACE(f);
    const double back = ReadLenient(FormatGeneral(f));
    EXPECT_NEAR(back, static_cast<double>(f), std::fabs(static_cast<double>(f)) * 1e-6);
  }
}

}  // namespace
}  // namespace engine
