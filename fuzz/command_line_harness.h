#pragma once

// The command line run in process on arbitrary input, for the fuzzer and
// for the test that replays its corpus. The input is the arguments, each
// ended by a NUL byte, then a second NUL, then the bytes of the file that
// --report reads (no file is opened and nothing is written: --output is
// dropped). Every property that fails aborts.

#include <cstddef>
#include <cstdint>

namespace uc3909fuzz {

void CommandLineOnce(const std::uint8_t* data, std::size_t size);

}  // namespace uc3909fuzz
