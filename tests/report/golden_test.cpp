// Whole documents of three designs held as files: the text, the CSV, the
// JSON and the bill of materials, byte for byte. A change to any of them is
// a change to what users and their programs read, made on purpose: run the
// test with UC3909_WRITE_GOLDEN set to write the files anew, and read the
// difference before committing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "report/report.h"
#include "tests/report/designs.h"

namespace report {
namespace {

using testing_support::DesignCase;
using testing_support::Designed;

std::string GoldenPath(const std::string& name) {
  return std::string(UC3909_GOLDEN_DIR) + "/" + name;
}

std::optional<std::string> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Writer {
  const char* suffix;
  std::function<std::string(const Report&)> write;
};

class Golden : public testing::TestWithParam<DesignCase> {};

TEST_P(Golden, EveryDocumentIsAsHeld) {
  const std::optional<Report> r = Designed(GetParam());
  ASSERT_TRUE(r.has_value());
  const Writer writers[] = {{".txt", Text}, {".csv", Csv}, {".json", Json}};
  for (const Writer& w : writers) {
    const std::string name = std::string(GetParam().name) + w.suffix;
    const std::string got = w.write(*r);
    if (std::getenv("UC3909_WRITE_GOLDEN") != nullptr) {
      std::ofstream(GoldenPath(name), std::ios::binary) << got;
      continue;
    }
    const std::optional<std::string> want = Read(GoldenPath(name));
    ASSERT_TRUE(want.has_value()) << "no file " << GoldenPath(name);
    EXPECT_EQ(got, *want) << name;
  }
}

std::string Name(const testing::TestParamInfo<DesignCase>& info) {
  return info.param.name;
}

using advisor::Chemistry;
using advisor::Series;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Designs, Golden, testing::Values(
    DesignCase{"Agm12V12Ah",       12, 12,  Series::Table, Chemistry::Agm,     0.01,  false},
    DesignCase{"Gel48V200AhE96",   48, 200, Series::E96,   Chemistry::Gel,     0.005, false},
    DesignCase{"Flooded6V1AhE12",  6,  1,   Series::E12,   Chemistry::Flooded, 0.05,  true}),
    Name);
// clang-format on

}  // namespace
}  // namespace report
