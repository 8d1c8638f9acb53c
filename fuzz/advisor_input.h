#pragma once

// One divider search as the advisor fuzzer and the benchmark over its slow
// inputs read it from bytes. Byte 0 picks the search: the series (its value
// modulo 6, in kAllSeries' order), bit 3 frees RS3//RS4, bits 4-5 the
// chemistry (0 none, then kAllChemistries' order). The bytes after it are the
// twelve inputs as the record holds them, raw (short inputs padded with
// zeros; a value that is not finite taken as 0, as no record holds one),
// imported as a parameter file is.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/limits.h"
#include "engine/design_state.h"
#include "paramfile/param_set.h"

namespace advisor_fuzz {

// What the advice dialog asks for.
inline constexpr std::size_t kCount = 5;

struct SearchCase {
  engine::DesignState state;
  advisor::Series series;
  double spread;
  std::optional<advisor::Chemistry> chemistry;
};

// Empty when the import refuses the inputs.
inline std::optional<SearchCase> Decode(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::nullopt;
  SearchCase c;
  const std::uint8_t head = data[0];
  c.series = advisor::kAllSeries[head % advisor::kAllSeries.size()];
  c.spread = (head & 0x08) != 0 ? std::numeric_limits<double>::infinity() : advisor::kRpSpread;
  const unsigned chemistry = (head >> 4) & 0x03;
  if (chemistry > 0) c.chemistry = advisor::kAllChemistries[chemistry - 1];
  paramfile::ParameterSet set{};
  std::memcpy(&set, data + 1, std::min(size - 1, sizeof set));
  for (float* f : {&set.perVch, &set.perVoc, &set.perVf, &set.perItc, &set.perIoct, &set.perIbulk,
                   &set.pROVC1, &set.pRSET, &set.pRS, &set.pRP}) {
    if (!std::isfinite(*f)) *f = 0.0f;
  }
  if (!paramfile::ApplyImport(c.state, set).ok()) return std::nullopt;
  return c;
}

inline std::vector<advisor::DividerChoice> Run(const SearchCase& c) {
  return advisor::BestDividers(c.state, c.series, kCount, c.spread, {}, c.chemistry);
}

}  // namespace advisor_fuzz
