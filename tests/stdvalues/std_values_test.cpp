#include "stdvalues/std_values.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stdvalues {
namespace {

// The item texts the nine resistor lists must offer, written out from the
// design table: 681 rather than 680, nothing between 430 and 560.
const std::vector<std::string> kExpectedStdTexts = {
    "1",   "2",   "3",   "4.7", "5.1", "6.8", "7.5", "8.2", "9.1", "10",  "11",  "11.5",
    "12",  "13",  "14",  "15",  "16",  "18",  "20",  "21",  "24",  "27",  "28",  "30",
    "33",  "34",  "36",  "39",  "43",  "47",  "51",  "56",  "59",  "62",  "68",  "75",
    "82",  "91",  "100", "120", "130", "140", "150", "160", "180", "200", "220", "240",
    "300", "330", "360", "390", "430", "560", "681", "750", "820", "910"};

TEST(StdValuesTable, OffersExactlyTheDesignItemsInIndexOrder) {
  ASSERT_EQ(StdValues().size(), 58u);
  EXPECT_EQ(ItemTexts(StdValues()), kExpectedStdTexts);
}

// A few entries that a "tidy" E-series table would get wrong, checked by
// value as well as by text.
struct EntryCase {
  const char* name;
  std::size_t index;
  double value;
  Kind kind;
  const char* text;
};

class StdValuesEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(StdValuesEntry, HoldsTheListedValueAndKind) {
  const EntryCase& c = GetParam();
  const Entry& e = StdValues()[c.index];
  EXPECT_EQ(e.value, c.value);
  EXPECT_EQ(e.kind, c.kind);
  EXPECT_EQ(ItemText(e), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Irregular, StdValuesEntry,
    testing::Values(EntryCase{"First", 0, 1, Kind::Whole, "1"},
                    EntryCase{"FirstDecimal", 3, 4.7, Kind::Decimal, "4.7"},
                    EntryCase{"LastOfFirstDecimalRun", 8, 9.1, Kind::Decimal, "9.1"},
                    EntryCase{"WholeBetweenDecimals", 10, 11, Kind::Whole, "11"},
                    EntryCase{"ElevenAndAHalf", 11, 11.5, Kind::Decimal, "11.5"},
                    EntryCase{"TwelveIsWholeAgain", 12, 12, Kind::Whole, "12"},
                    EntryCase{"TwentyEight", 22, 28, Kind::Whole, "28"},
                    EntryCase{"FiftyNine", 32, 59, Kind::Whole, "59"},
                    EntryCase{"FourThirtyBeforeFiveSixty", 52, 430, Kind::Whole, "430"},
                    EntryCase{"FiveSixtyWithoutFourSeventy", 53, 560, Kind::Whole, "560"},
                    EntryCase{"SixEightyOne", 54, 681, Kind::Whole, "681"},
                    EntryCase{"Last", 57, 910, Kind::Whole, "910"}),
    [](const testing::TestParamInfo<EntryCase>& row) { return std::string(row.param.name); });

TEST(StdValuesTable, DecimalEntriesAreExactlyTheSevenFractions) {
  std::vector<std::size_t> decimal;
  const auto entries = StdValues();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].kind == Kind::Decimal) decimal.push_back(i);
  }
  EXPECT_EQ(decimal, (std::vector<std::size_t>{3, 4, 5, 6, 7, 8, 11}));
}

TEST(StdValuesTable, IsStrictlyAscending) {
  const auto entries = StdValues();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    EXPECT_LT(entries[i - 1].value, entries[i].value) << "at index " << i;
  }
}

struct FixedCase {
  const char* control;
  std::vector<std::string> texts;
};

TEST(FixedListsTable, FillsTheFourListsInLoadOrder) {
  const std::vector<FixedCase> expected = {
      {"VBatParaCom", {"6", "12", "24", "48", "76"}},
      {"AHBatParaCom", {"6", "12", "24", "48"}},
      {"RSETVal", {"11.5"}},
      {"RSVal", {"0.1"}},
  };
  const auto lists = FixedLists();
  ASSERT_EQ(lists.size(), expected.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    SCOPED_TRACE(expected[i].control);
    EXPECT_EQ(lists[i].control, std::string_view(expected[i].control));
    EXPECT_EQ(ItemTexts(lists[i].items), expected[i].texts);
  }
}

// The general form, not the shortest double text: 0.1 must not come out as
// 0.1000000000000000055511151231257827 nor 0.10000000000000001.
TEST(ItemTextRule, DecimalEntriesUseTheGeneralForm) {
  EXPECT_EQ(ItemText({0.1, Kind::Decimal}), "0.1");
  EXPECT_EQ(ItemText({4.7, Kind::Decimal}), "4.7");
  EXPECT_EQ(ItemText({10.0, Kind::Decimal}), "10");
  EXPECT_EQ(ItemText({681.0, Kind::Whole}), "681");
  EXPECT_EQ(ItemText({-5.0, Kind::Whole}), "-5");
}

}  // namespace
}  // namespace stdvalues
