#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/advisor.h"

namespace advisor {
namespace {

// The double std::from_chars gives for a decimal text: what every series
// member must equal exactly.
double Decimal(std::string_view text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The shortest text that reads back as v.
std::string Shortest(double v) {
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), r.ptr);
}

TEST(SeriesValues, TableIsTheStandardValueListInItsOrder) {
  // clang-format off
  const std::vector<double> want{
      1, 2, 3, 4.7, 5.1, 6.8, 7.5, 8.2, 9.1, 10, 11, 11.5, 12, 13, 14, 15, 16, 18, 20, 21, 24, 27,
      28, 30, 33, 34, 36, 39, 43, 47, 51, 56, 59, 62, 68, 75, 82, 91, 100, 120, 130, 140,
      150, 160, 180, 200, 220, 240, 300, 330, 360, 390, 430, 560, 681, 750, 820, 910};
  // clang-format on
  EXPECT_EQ(SeriesValues(Series::Table), want);
}

struct SeriesCase {
  const char* name;
  Series series;
  std::size_t count;
  const char* first;
  const char* last;
  std::size_t significant;  // digits of every member's shortest text
};

class SeriesShape : public testing::TestWithParam<SeriesCase> {};

// Count, both ends, strictly ascending, and every member the double nearest
// its decimal: its shortest text has no more digits than the series' mantissas
// (a member built by multiplying 0.1 repeatedly would print as 0.47000000000000003).
TEST_P(SeriesShape, CountEndsOrderAndExactDecimals) {
  const SeriesCase& c = GetParam();
  const std::vector<double> v = SeriesValues(c.series);
  ASSERT_EQ(v.size(), c.count);
  EXPECT_EQ(v.front(), Decimal(c.first));
  EXPECT_EQ(v.back(), Decimal(c.last));
  for (std::size_t i = 1; i < v.size(); ++i) EXPECT_LT(v[i - 1], v[i]) << "at " << i;
  for (const double x : v) {
    const std::string text = Shortest(x);
    std::size_t digits = 0;
    bool leading = true;
    for (const char ch : text) {
      if (ch < '0' || ch > '9') continue;
      if (leading && ch == '0') continue;
      leading = false;
      ++digits;
    }
    // Trailing zeros of whole values ("9100") are not significant.
    std::string trimmed = text;
    if (trimmed.find('.') == std::string::npos) {
      while (!trimmed.empty() && trimmed.back() == '0') trimmed.pop_back(), --digits;
    }
    EXPECT_LE(digits, c.significant) << text;
    EXPECT_EQ(x, Decimal(text));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Series, SeriesShape,
    testing::Values(SeriesCase{"Table", Series::Table, 58,  "1",   "910",  3},
                    SeriesCase{"E12",   Series::E12,   60,  "0.1", "8200", 2},
                    SeriesCase{"E24",   Series::E24,   120, "0.1", "9100", 2},
                    SeriesCase{"E48",   Series::E48,   240, "0.1", "9530", 3},
                    SeriesCase{"E96",   Series::E96,   480, "0.1", "9760", 3},
                    SeriesCase{"E192",  Series::E192,  960, "0.1", "9880", 3}),
    [](const testing::TestParamInfo<SeriesCase>& row) { return std::string(row.param.name); });
// clang-format on

struct MemberCase {
  const char* name;
  Series series;
  std::size_t index;
  const char* value;  // kOhm, as IEC 60063 writes the mantissa times the decade
};

class SeriesMember : public testing::TestWithParam<MemberCase> {};

TEST_P(SeriesMember, HoldsTheListedValue) {
  const MemberCase& c = GetParam();
  const std::vector<double> v = SeriesValues(c.series);
  ASSERT_LT(c.index, v.size());
  EXPECT_EQ(v[c.index], Decimal(c.value)) << Shortest(v[c.index]);
}

// E24: 1.0 1.1 1.2 1.3 1.5 1.6 1.8 2.0 2.2 2.4 2.7 3.0 3.3 3.6 3.9 4.3 4.7 5.1 5.6 6.2 6.8 7.5 8.2 9.1
// E12: 1.0 1.2 1.5 1.8 2.2 2.7 3.3 3.9 4.7 5.6 6.8 8.2
// E48: 1.00 1.05 1.10 1.15 1.21 ... 4.22 4.42 4.64 ... 9.09 9.53
// E96 starts 1.00 1.02 1.05 1.07 ... and ends ... 9.09 9.31 9.53 9.76.
// E192: 1.00 1.01 1.02 1.04 ... 2.67 2.71 2.74 ... 9.09 9.20 9.31 ... 9.76 9.88
// (9.20, not the 9.19 the geometric rule gives, is the standard's own).
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Known, SeriesMember,
    testing::Values(MemberCase{"E12Second",         Series::E12, 1,   "0.12"},
                    MemberCase{"E12ThreeNine",      Series::E12, 19,  "3.9"},
                    MemberCase{"E12EightTwo",       Series::E12, 23,  "8.2"},
                    MemberCase{"E12TenK",           Series::E12, 24,  "10"},
                    MemberCase{"E48Second",         Series::E48, 1,   "0.105"},
                    MemberCase{"E48PointNineFiveThree", Series::E48, 47, "0.953"},
                    MemberCase{"E48FourSixFour",    Series::E48, 80,  "4.64"},
                    MemberCase{"E192Second",        Series::E192, 1,  "0.101"},
                    MemberCase{"E192Fourth",        Series::E192, 3,  "0.104"},
                    MemberCase{"E192TwoSevenOne",   Series::E192, 275, "2.71"},
                    MemberCase{"E192NineTwenty",    Series::E192, 185, "0.92"},
                    MemberCase{"E192NineEightEight", Series::E192, 191, "0.988"},
                    MemberCase{"E192OneK",          Series::E192, 192, "1"},
                    MemberCase{"E24Second",         Series::E24, 1,   "0.11"},
                    MemberCase{"E24PointFourSeven", Series::E24, 16,  "0.47"},
                    MemberCase{"E24ThreeIrregular", Series::E24, 35,  "3.0"},
                    MemberCase{"E24ThreeThree",     Series::E24, 36,  "3.3"},
                    MemberCase{"E24FourThree",      Series::E24, 39,  "4.3"},
                    MemberCase{"E24EightTwo",       Series::E24, 46,  "8.2"},
                    MemberCase{"E24NineOne",        Series::E24, 47,  "9.1"},
                    MemberCase{"E24TenK",           Series::E24, 48,  "10"},
                    MemberCase{"E24FiveSixK",       Series::E24, 66,  "56"},
                    MemberCase{"E24OneMeg",         Series::E24, 96,  "1000"},
                    MemberCase{"E24TwoSevenMeg",    Series::E24, 106, "2700"},
                    MemberCase{"E96Second",         Series::E96, 1,   "0.102"},
                    MemberCase{"E96Third",          Series::E96, 2,   "0.105"},
                    MemberCase{"E96PointNineSevenSix", Series::E96, 95, "0.976"},
                    MemberCase{"E96OneK",           Series::E96, 96,  "1"},
                    MemberCase{"E96FourNineNine",   Series::E96, 163, "4.99"},
                    MemberCase{"E96SixEightOneK",   Series::E96, 272, "68.1"},
                    MemberCase{"E96OneHundredK",    Series::E96, 288, "100"},
                    MemberCase{"E96NineFiveThreeMeg", Series::E96, 478, "9530"}),
    [](const testing::TestParamInfo<MemberCase>& row) { return std::string(row.param.name); });
// clang-format on

}  // namespace
}  // namespace advisor
