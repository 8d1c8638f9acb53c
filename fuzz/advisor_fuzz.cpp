// Fuzzes the divider search on arbitrary records (the layout is in
// advisor_input.h) for what must hold of any answer, and for time: a search
// over more than UC3909_FUZZ_SLOW_MS milliseconds (when set) counts as a
// failure, so that libFuzzer keeps the input that took it.
// - at most the count asked, each choice four members of the series, its
//   achieved values and score worked out again from them, RS3//RS4 within the
//   spread held;
// - best first: the choices inside the chemistry's windows before the rest,
//   and the rounded scores rising within each group.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "advisor/advisor.h"
#include "fuzz/advisor_input.h"

namespace {

[[noreturn]] void Violated(const char* what) {
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Violated(what);
}

double SlowMilliseconds() {
  const char* text = std::getenv("UC3909_FUZZ_SLOW_MS");
  return text != nullptr ? std::atof(text) : 0.0;
}

double Rounded(double x) {
  return std::round(x * 1e9) / 1e9;
}

bool InWindow(double volts, double cells, const advisor::Window& w) {
  const double perCell = volts / cells;
  return w.low <= perCell && perCell <= w.high;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const double slow = SlowMilliseconds();
  const auto c = advisor_fuzz::Decode(data, size);
  if (!c) return 0;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<advisor::DividerChoice> best = advisor_fuzz::Run(*c);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  if (slow > 0 && took.count() > slow) {
    std::fprintf(stderr, "slow search: %.1f ms\n", took.count());
    std::abort();
  }

  const engine::DesignState& s = c->state;
  Check(best.size() <= advisor_fuzz::kCount, "more choices than asked");
  if (!(s.pVch > 0 && s.pVoc > 0 && s.pVf > 0)) {
    Check(best.empty(), "choices for a request that is not positive");
    return 0;
  }
  const std::vector<double> values = advisor::SeriesValues(c->series);
  const double cells = static_cast<double>(std::lround(s.pVRALV / 2.0));
  const bool windows = c->chemistry && cells > 0;
  const advisor::ChemistryData* data_ = windows ? &advisor::DataOf(*c->chemistry) : nullptr;
  const bool floatCounts = windows && InWindow(s.pVf, cells, data_->floatCell);
  const bool overchargeCounts = windows && InWindow(s.pVoc, cells, data_->overchargeCell);
  int lastGroup = 0;
  double lastScore = -1;
  for (const advisor::DividerChoice& d : best) {
    for (const double r : {d.rs1, d.rs2, d.rs3, d.rs4}) {
      Check(std::binary_search(values.begin(), values.end(), r), "not a member of the series");
    }
    const double rp = d.rs3 * d.rs4 / (d.rs3 + d.rs4);
    Check(d.vch == 2.3 * (d.rs1 + d.rs2 + rp) / (d.rs2 + rp), "Vch not worked out again");
    Check(d.voc == 2.3 * (d.rs1 + d.rs2 + rp) / rp, "Voc not worked out again");
    Check(d.vf == 2.3 * (d.rs1 + d.rs2 + d.rs3) / d.rs3, "Vf not worked out again");
    const double score =
        std::max({std::fabs(d.vch / s.pVch - 1) / 0.02, std::fabs(d.voc / s.pVoc - 1) / 0.01,
                  std::fabs(d.vf / s.pVf - 1) / 0.005});
    Check(d.score == score, "score not worked out again");
    if (!std::isinf(c->spread) && s.pRP > 0) {
      Check(s.pRP * (1 - c->spread) <= rp && rp <= s.pRP * (1 + c->spread), "RS3//RS4 not held");
    }
    const bool inside = (!floatCounts || InWindow(d.vf, cells, data_->floatCell)) &&
                        (!overchargeCounts || InWindow(d.voc, cells, data_->overchargeCell));
    const int group = inside ? 0 : 1;
    Check(group >= lastGroup, "a choice outside the windows before one inside");
    if (group != lastGroup) lastScore = -1;
    Check(Rounded(d.score) >= lastScore, "scores not rising");
    lastGroup = group;
    lastScore = Rounded(d.score);
  }
  return 0;
}
