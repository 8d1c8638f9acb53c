#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "advisor/advisor.h"
#include "stdvalues/std_values.h"

namespace advisor {
namespace {

// IEC 60063 mantissas as integers: E24 in tenths, E96 in hundredths.
// clang-format off
constexpr std::array<int, 24> kE24{
    10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
    33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<int, 96> kE96{
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130,
    133, 137, 140, 143, 147, 150, 154, 158, 162, 165, 169, 174,
    178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232,
    237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412,
    422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549,
    562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732,
    750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
// clang-format on

constexpr int kFirstDecade = -1;  // 10^-1 kOhm = 100 Ohm
constexpr int kLastDecade = 3;    // 10^3 kOhm = 1 MOhm

// An exact power of ten: every power up to 10^22 is a double, and we need 10^3.
double PowerOfTen(int exponent) {
  std::int64_t p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return static_cast<double>(p);
}

// mantissa x 10^exponent as the double nearest that decimal: an exact product
// of integers, or one correctly rounded division of two exact integers. Never
// a chain of multiplications by 0.1, which would drift by an ulp.
double Decimal(int mantissa, int exponent) {
  return exponent >= 0 ? mantissa * PowerOfTen(exponent) : mantissa / PowerOfTen(-exponent);
}

// mantissaDigits - 1 is the power of ten the integer mantissa is scaled by.
std::vector<double> BuildSeries(std::span<const int> mantissas, int mantissaDigits) {
  std::vector<double> values;
  values.reserve(mantissas.size() * (kLastDecade - kFirstDecade + 1));
  for (int decade = kFirstDecade; decade <= kLastDecade; ++decade) {
    for (int m : mantissas) values.push_back(Decimal(m, decade - (mantissaDigits - 1)));
  }
  return values;
}

}  // namespace

std::vector<double> SeriesValues(Series series) {
  switch (series) {
    case Series::E24:
      return BuildSeries(kE24, 2);
    case Series::E96:
      return BuildSeries(kE96, 3);
    case Series::Table:
      break;
  }
  std::vector<double> values;
  for (const stdvalues::Entry& e : stdvalues::StdValues()) values.push_back(e.value);
  return values;
}

}  // namespace advisor
