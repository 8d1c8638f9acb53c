// The tolerance band of each achieved value: its nominal value and its
// extremes over the 2^n corners of the n inputs it depends on. Each relation
// is monotonic in each input, so an extreme over the box lies at a corner.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "advisor/advisor.h"
#include "advisor/limits.h"
#include "advisor/relations.h"

namespace advisor {
namespace {

using namespace detail;

struct Input {
  double value;
  double tolerance;  // +/- fraction
};

template <std::size_t N, class F>
Band Corners(const std::array<Input, N>& inputs, F relation) {
  std::array<double, N> x{};
  for (std::size_t i = 0; i < N; ++i) x[i] = inputs[i].value;
  Band band{std::numeric_limits<double>::infinity(), relation(x),
            -std::numeric_limits<double>::infinity()};
  for (unsigned corner = 0; corner < (1u << N); ++corner) {
    for (std::size_t i = 0; i < N; ++i) {
      const double t = inputs[i].tolerance;
      x[i] = inputs[i].value * ((corner >> i) & 1u ? 1.0 + t : 1.0 - t);
    }
    const double y = relation(x);
    band.low = std::min(band.low, y);
    band.high = std::max(band.high, y);
  }
  return band;
}

}  // namespace

WorstCase Worst(const engine::DesignState& s, const Tolerances& tol) {
  const Input ref{kReference, tol.reference};
  const Input rs1{s.pFRS1, tol.resistor};
  const Input rs2{s.pFRS2, tol.resistor};
  const Input rs3{s.pFRS3, tol.resistor};
  const Input rs4{s.pFRS4, tol.resistor};
  const Input rg1{s.pFRG1, tol.resistor};
  const Input rg2{s.pFRG2, tol.resistor};
  const Input rovc1{s.pROVC1, tol.resistor};
  const Input rovc2{s.pFROVC2, tol.resistor};
  const Input rset{s.pRSET, tol.resistor};
  const Input rs{s.pRS, tol.sense};

  WorstCase w;
  w.vch = Corners(std::array{ref, rs1, rs2, rs3, rs4},
                  [](const auto& x) { return VchOf(x[0], x[1], x[2], ParallelOf(x[3], x[4])); });
  w.voc = Corners(std::array{ref, rs1, rs2, rs3, rs4},
                  [](const auto& x) { return VocOf(x[0], x[1], x[2], ParallelOf(x[3], x[4])); });
  w.vf = Corners(std::array{ref, rs1, rs2, rs3},
                 [](const auto& x) { return VfOf(x[0], x[1], x[2], x[3]); });
  w.itc = Corners(std::array{rset, rg1, rs}, [](const auto& x) { return ItcOf(x[0], x[1], x[2]); });
  w.ioct =
      Corners(std::array{rovc1, rs, rovc2}, [](const auto& x) { return IoctOf(x[0], x[1], x[2]); });
  w.ibulk =
      Corners(std::array{rg1, rg2, rs}, [](const auto& x) { return IbulkOf(x[0], x[1], x[2]); });
  return w;
}

std::optional<double> LoosestTolerance(const engine::DesignState& s, const Judgement& judgement) {
  const double allowance = judgement.allowances.vf;
  for (const double grade : kToleranceGrades) {
    // The reference taken as exact: only the divider's own spread counts.
    const Band vf =
        Corners(std::array{Input{s.pFRS1, grade}, Input{s.pFRS2, grade}, Input{s.pFRS3, grade}},
                [](const auto& x) { return VfOf(kReference, x[0], x[1], x[2]); });
    if (!(vf.nominal > 0) || !std::isfinite(vf.nominal)) return std::nullopt;
    if (vf.high / vf.nominal - 1 <= allowance && 1 - vf.low / vf.nominal <= allowance) {
      return grade;
    }
  }
  return std::nullopt;
}

}  // namespace advisor
