#pragma once

// The draws of the yield estimate, exposed so that a test can replay them.
// Every step is plain IEEE arithmetic on integers and doubles (and the exactly
// rounded square root, floor and ldexp), never the platform's log, exp or cos, so a seed gives the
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

// e^x from its exponent and a Taylor series; within a few ulp of the true
// value, the same on every platform. 0 below -708, infinite above 709.
double PortableExp(double x);

// The ziggurat of the standard normal density in 128 layers of equal area V,
// the base layer holding the tail beyond R (Marsaglia and Tsang, "The
// Ziggurat Method for Generating Random Variables", J. Stat. Softw. 5(8),
// 2000; the constants of Doornik, "An Improved Ziggurat Method to Generate
// Normal Random Samples", 2005). x[i] is layer i's right edge, x[0] = V/f(R)
// and x[128] = 0; ratio[i] = x[i+1]/x[i], the share of layer i that lies
// wholly under the density.
struct Ziggurat {
  static constexpr std::size_t kLayers = 128;
  static constexpr double kR = 3.442619855899;
  static constexpr double kV = 9.91256303526217e-3;
  std::array<double, kLayers + 1> x;
  std::array<double, kLayers> ratio;
};
const Ziggurat& TheZiggurat();

// One board after another: each part its nominal value times
// (1 + tolerance / 3 * z), z standard normal (the ziggurat above), or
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
  double Normal(double u, std::size_t layer);

  Parts nominal_;
  double refScale_, resistorScale_, senseScale_;
  Spread spread_;
  Xoshiro256 rng_;
  std::array<double, kBatch> batch_{};
  std::size_t next_ = kBatch;
};

}  // namespace advisor::detail
