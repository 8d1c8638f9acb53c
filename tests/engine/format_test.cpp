#include "engine/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace engine::format {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TextCase {
  const char* name;
  std::string got;
  const char* want;
};

class Texts : public testing::TestWithParam<TextCase> {};

TEST_P(Texts, AreWritten) {
  EXPECT_EQ(GetParam().got, GetParam().want);
}

std::string Name(const testing::TestParamInfo<TextCase>& info) {
  return info.param.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Shortest, Texts,
    testing::Values(
        TextCase{"Tenth",                 Shortest(0.1),                         "0.1"},
        TextCase{"TenthAsSingle",         Shortest(0.1f),                        "0.1"},
        TextCase{"SingleWidenedKeepsAll", Shortest(static_cast<double>(0.1f)),   "0.10000000149011612"},
        TextCase{"SmallWithoutExponent",  Shortest(1e-5),                        "0.00001"},
        TextCase{"SingleSmall",           Shortest(4.7e-5f),                     "0.000047"},
        TextCase{"LargeWithoutExponent",  Shortest(2.5e21),                      "2500000000000000000000"},
        TextCase{"NoiseOfAWidenedSingle", Shortest(static_cast<float>(39.99999940395356)), "40"},
        TextCase{"Negative",              Shortest(-2.5),                        "-2.5"},
        TextCase{"NegativeZeroKept",      Shortest(-0.0),                        "-0"},
        TextCase{"Infinity",              Shortest(-kInf),                       "—"},
        TextCase{"NotANumber",            Shortest(-kNaN),                       "—"},
        TextCase{"SingleNotANumber",      Shortest(std::numeric_limits<float>::quiet_NaN()), "—"}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    Significant, Texts,
    testing::Values(
        TextCase{"SixDigits",             Significant(9.915384615, 6),           "9.91538"},
        TextCase{"TrailingZerosDropped",  Significant(1.5, 6),                   "1.5"},
        TextCase{"RoundsUpIntoExponent",  Significant(999.96, 4),                "1000"},
        TextCase{"OneDigit",              Significant(1000, 1),                  "1000"},
        TextCase{"TickOfFifty",           Significant(50, 1),                    "50"},
        TextCase{"LargePlain",            Significant(22412.7, 3),               "22400"},
        TextCase{"SmallPlain",            Significant(4.7123e-5, 3),             "0.0000471"},
        TextCase{"CarryIntoSmallDecade",  Significant(9.99996e-5, 4),            "0.0001"},
        TextCase{"CarryKeepsTheZeros",    Significant(99996, 4),                 "100000"},
        TextCase{"PointInside",           Significant(14.5349, 4),               "14.53"},
        TextCase{"SeventeenDigits",       Significant(0.1, 17),                  "0.10000000000000001"},
        TextCase{"NegativeKeepsSign",     Significant(-0.00123456, 3),           "-0.00123"},
        TextCase{"NegativeZeroUnsigned",  Significant(-0.0, 3),                  "0"},
        TextCase{"NotANumber",            Significant(kNaN, 3),                  "—"},
        TextCase{"Infinity",              Significant(kInf, 3),                  "—"}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    Fixed, Texts,
    testing::Values(
        TextCase{"TwoDecimals",           Fixed(3.14159, 2),                     "3.14"},
        TextCase{"PadsZeros",             Fixed(-0.5, 2),                        "-0.50"},
        TextCase{"SmallNegativeToZero",   Fixed(-1e-7, 2),                       "0.00"},
        TextCase{"JustUnderHalfCentNeg",  Fixed(-0.004999, 2),                   "0.00"},
        TextCase{"JustOverHalfCentNeg",   Fixed(-0.005001, 2),                   "-0.01"},
        TextCase{"NegativeZero",          Fixed(-0.0, 0),                        "0"},
        TextCase{"Infinity",              Fixed(-kInf, 1),                       "—"},
        TextCase{"Huge",                  Fixed(-1e300, 2).substr(0, 4),         "-100"}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    SignedPercent, Texts,
    testing::Values(
        TextCase{"Positive",              SignedPercent(0.0004),                 "+0.04%"},
        TextCase{"Negative",              SignedPercent(-0.012),                 "-1.20%"},
        TextCase{"ZeroCarriesPlus",       SignedPercent(0.0),                    "+0.00%"},
        TextCase{"NegativeZero",          SignedPercent(-0.0),                   "+0.00%"},
        TextCase{"TinyNegativeIsZero",    SignedPercent(-1e-7),                  "+0.00%"},
        TextCase{"JustRoundsToMinusCent", SignedPercent(-0.0000500001),          "-0.01%"},
        TextCase{"OneDecimal",            SignedPercent(-0.0004, 1),             "+0.0%"},
        TextCase{"NoDecimals",            SignedPercent(0.57, 0),                "+57%"},
        TextCase{"NotANumber",            SignedPercent(kNaN),                   "—"}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    SignedFixed, Texts,
    testing::Values(
        TextCase{"Positive",              SignedFixed(3.2, 2),                   "+3.20"},
        TextCase{"Negative",              SignedFixed(-0.8, 1),                  "-0.8"},
        TextCase{"RoundedZero",           SignedFixed(-0.04, 1),                 "+0.0"},
        TextCase{"Infinity",              SignedFixed(kInf, 1),                  "—"}),
    Name);

// Resistances from 1000 kΩ in MΩ, decided on the value as shown; watts
// below 0.01 in mW, likewise.
INSTANTIATE_TEST_SUITE_P(
    Units, Texts,
    testing::Values(
        TextCase{"KOhmJustBelow",         Resistance(999.94, 4),                 "999.9 kΩ"},
        TextCase{"KOhmRoundingToMOhm",    Resistance(999.96, 4),                 "1 MΩ"},
        TextCase{"MOhmAtTheBoundary",     Resistance(1000, 4),                   "1 MΩ"},
        TextCase{"MOhmOfAFinding",        Resistance(14530, 4),                  "14.53 MΩ"},
        TextCase{"KOhmSmall",             Resistance(4.7, 4),                    "4.7 kΩ"},
        TextCase{"KOhmNotFinite",         Resistance(kNaN, 4),                   "—"},
        TextCase{"WattsAtTheBoundary",    Power(0.01, 3),                        "0.01 W"},
        TextCase{"WattsRoundingUp",       Power(0.009996, 3),                    "0.01 W"},
        TextCase{"MilliwattsJustBelow",   Power(0.00999, 3),                     "9.99 mW"},
        TextCase{"MilliwattsTiny",        Power(4.7e-5, 3),                      "0.047 mW"},
        TextCase{"WattsLarge",            Power(16.272, 3),                      "16.3 W"},
        TextCase{"ZeroStaysInWatts",      Power(0, 3),                           "0 W"},
        TextCase{"WattsNotFinite",        Power(kInf, 3),                        "—"}),
    Name);
// clang-format on

// Every text Shortest writes reads back to the very value.
TEST(Shortest, ReadsBackExactly) {
  for (const double value : {0.1, 1.0 / 3, 2.3, 1e-300, 5e-324, 1.7976931348623157e308, 13.8}) {
    const std::string text = Shortest(value);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
  }
}

TEST(Deviation, IsRelativeAndZeroWithoutRequest) {
  EXPECT_NEAR(Deviation(10.5, 10), 0.05, 1e-15);
  EXPECT_NEAR(Deviation(9.5, 10), -0.05, 1e-15);
  EXPECT_EQ(Deviation(3, 0), 0.0);
  EXPECT_EQ(Deviation(3, -0.0), 0.0);
}

}  // namespace
}  // namespace engine::format
