#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "advisor/advisor.h"
#include "stdvalues/std_values.h"

namespace advisor {
namespace {

// IEC 60063 mantissas as integers: E24 in tenths, E192 in hundredths. The
// standard nests the coarser series in these: E12 is every second member of
// E24, E96 every second of E192 and E48 every fourth, so they are taken from
// here rather than written again.
// clang-format off
constexpr std::array<int, 24> kE24{
    10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
    33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<int, 192> kE192{
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120,
    121, 123, 124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145,
    147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176,
    178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213,
    215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312,
    316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379,
    383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448, 453, 459,
    464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816,
    825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};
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

// Every `step`-th mantissa in each decade; mantissaDigits - 1 is the power of
// ten the integer mantissa is scaled by.
std::vector<double> BuildSeries(std::span<const int> mantissas, std::size_t step,
                                int mantissaDigits) {
  std::vector<double> values;
  values.reserve(mantissas.size() / step * (kLastDecade - kFirstDecade + 1));
  for (int decade = kFirstDecade; decade <= kLastDecade; ++decade) {
    for (std::size_t i = 0; i < mantissas.size(); i += step) {
      values.push_back(Decimal(mantissas[i], decade - (mantissaDigits - 1)));
    }
  }
  return values;
}

}  // namespace

std::vector<double> SeriesValues(Series series) {
  switch (series) {
    case Series::E12:
      return BuildSeries(kE24, 2, 2);
    case Series::E24:
      return BuildSeries(kE24, 1, 2);
    case Series::E48:
      return BuildSeries(kE192, 4, 3);
    case Series::E96:
      return BuildSeries(kE192, 2, 3);
    case Series::E192:
      return BuildSeries(kE192, 1, 3);
    case Series::Table:
      break;
  }
  std::vector<double> values;
  for (const stdvalues::Entry& e : stdvalues::StdValues()) values.push_back(e.value);
  return values;
}

}  // namespace advisor
