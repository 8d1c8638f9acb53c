// libFuzzer target: the command line in process (fuzz/command_line_harness.h).

#include <cstddef>
#include <cstdint>

#include "fuzz/command_line_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  uc3909fuzz::CommandLineOnce(data, size);
  return 0;
}
