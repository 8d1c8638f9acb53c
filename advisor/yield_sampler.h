#pragma once

// The draws of the yield estimate, exposed so that a test can replay them.
// Every step is plain IEEE arithmetic on integers and doubles (and the exactly
// rounded square root), never the platform's log or cos, so a seed gives the
// same boards bit for bit on every platform and compiler. Internal to the
// advisor.

#include <array>
#include <cstddef>
#include <cstdint>

#include "advisor/advisor.h"
#include "advisor/parts.h"

namespace advisor::detail {

// SplitMix64 (Steele, Lea, Flood 2014): one step of the seed sequence.
std::uint64_t SplitMix64(std::uint64_t& state);

// xoshiro256** 1.0 (Blackman, Vigna 2018), its state filled by SplitMix64
// from the seed.
class Xoshiro256 {
 public:
  explicit Xoshiro256(std::uint64_t seed);
  // A given state, for the generator's published test vectors.
  static Xoshiro256 FromState(const std::array<std::uint64_t, 4>& state);
  std::uint64_t Next();
  // 53 random bits as a double in [0, 1).
  double Uniform01() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  Xoshiro256() = default;
  std::array<std::uint64_t, 4> s_{};
};

// Natural logarithm of a positive, finite, normal x from its exponent bits
// and the atanh series; within a few ulp of the true value and the same on
// every platform.
double PortableLog(double x);

// One board after another: each part its nominal value times
// (1 + tolerance / 3 * z), z standard normal (Marsaglia's polar method), or
// (1 + tolerance * u), u uniform in [-1, 1). Drawn in the order of Parts:
// ref, RS1, RS2, RS3, RS4, RG1, RG2, ROVC1, ROVC2, RSET, RS.
class BoardSampler {
 public:
  BoardSampler(const Parts& nominal, const Tolerances&, std::uint64_t seed, Spread);
  Parts Next();
  // The next standard deviate, normal or uniform in [-1, 1), as Next uses it.
  double Deviate();

 private:
  static constexpr std::size_t kBatch = 512;
  void Refill();

  Parts nominal_;
  double refScale_, resistorScale_, senseScale_;
  Spread spread_;
  Xoshiro256 rng_;
  std::array<double, kBatch> batch_{};
  std::size_t next_ = kBatch;
};

}  // namespace advisor::detail
