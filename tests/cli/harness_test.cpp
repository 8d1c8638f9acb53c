// The fuzzer's harness of the command line, run in process on every input
// of its corpus (the seeds and the inputs that once failed or ran slowly):
// each must keep every property the harness checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/command_line_harness.h"

namespace {

TEST(CommandLineHarness, KeepsItsPropertiesOnTheCorpus) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(UC3909_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    SCOPED_TRACE(entry.path().filename().string());
    uc3909fuzz::CommandLineOnce(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no corpus in " << UC3909_CORPUS;
}

}  // namespace
