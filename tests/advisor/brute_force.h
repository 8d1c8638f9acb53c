#pragma once

// Exhaustive references for the advisor's searches, shared by the tests and
// the benchmark. The relations and the ranking are written out here again
// from the header's comments, left to right as written, and the k best are
// kept in a plain sorted list: nothing is taken from the library but its
// result types.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <tuple>
#include <vector>

#include "advisor/advisor.h"

namespace advisor::testing_support {

// A score or a sum as the rankings compare it.
inline double Rounded(double x) {
  return std::round(x * 1e9) / 1e9;
}

// |ln(value/wanted)|, or 0 when nothing is wanted.
inline double Distance(double value, double wanted) {
  return wanted > 0 ? std::fabs(std::log(value / wanted)) : 0.0;
}

struct DividerTargets {
  double vch, voc, vf;  // requested
  bool rpFilter = false;
  double rpLow = 0.0, rpHigh = 0.0;
  double rpTarget = 0.0;  // pRP
  Allowances allowances = {};
  // The windows that count, V per cell; none when cells is 0.
  double cells = 0.0;
  bool floatWindow = false, overchargeWindow = false;
  Window floatCell{}, overchargeCell{};
};

// The targets BestDividers makes of a record.
inline DividerTargets TargetsOf(const engine::DesignState& s, double rpSpread,
                                const Allowances& allowances = {}) {
  DividerTargets targets{s.pVch, s.pVoc, s.pVf};
  targets.rpFilter = !std::isinf(rpSpread) && s.pRP > 0;
  targets.rpLow = static_cast<double>(s.pRP) * (1.0 - rpSpread);
  targets.rpHigh = static_cast<double>(s.pRP) * (1.0 + rpSpread);
  targets.rpTarget = s.pRP;
  targets.allowances = allowances;
  return targets;
}

// With a chemistry: its float and over-charge windows count where the
// request's own per-cell value lies inside them.
inline DividerTargets TargetsOf(const engine::DesignState& s, double rpSpread, Chemistry chemistry,
                                const Allowances& allowances = {}) {
  DividerTargets targets = TargetsOf(s, rpSpread, allowances);
  const long cells = std::lround(s.pVRALV / 2.0);
  if (cells <= 0) return targets;
  const ChemistryData& data = DataOf(chemistry);
  targets.cells = static_cast<double>(cells);
  targets.floatCell = data.floatCell;
  targets.overchargeCell = data.overchargeCell;
  const double vf = s.pVf / targets.cells, voc = s.pVoc / targets.cells;
  targets.floatWindow = data.floatCell.low <= vf && vf <= data.floatCell.high;
  targets.overchargeWindow = data.overchargeCell.low <= voc && voc <= data.overchargeCell.high;
  return targets;
}

// The `count` smallest keys seen, ascending; a linear insertion, nothing clever.
template <class Key, class Item>
class BestList {
 public:
  explicit BestList(std::size_t count) : count_(count) {}
  // The first two keys of the worst kept once full; infinite before.
  std::pair<double, double> Threshold() const {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (items_.empty() || items_.size() < count_) return {kInf, kInf};
    return {std::get<0>(items_.back().first), std::get<1>(items_.back().first)};
  }
  void Offer(const Key& key, const Item& item) {
    if (count_ == 0) return;
    if (items_.size() == count_ && !(key < items_.back().first)) return;
    auto at = std::upper_bound(items_.begin(), items_.end(), key,
                               [](const Key& k, const auto& e) { return k < e.first; });
    items_.insert(at, {key, item});
    if (items_.size() > count_) items_.pop_back();
  }
  std::vector<Item> Items() const {
    std::vector<Item> out;
    for (const auto& e : items_) out.push_back(e.second);
    return out;
  }

 private:
  std::size_t count_;
  std::vector<std::pair<Key, Item>> items_;
};

// Every (RS1, RS2, RS3, RS4) of the values, ranked by (outside the windows
// that count, rounded score, rounded sum of the three error/allowance ratios,
// |ln(RP/pRP)|, RS1, RS2, RS3, RS4); a choice is inside when its Vf and Voc
// per cell lie inside every window that counts, ends included. With skipByVf
// a (RS3, RS1, RS2) that Vf alone rules out is passed over before its RS4
// loop: its rounded Vf score exceeds the k-th best rounded score in the same
// group, or its Vf per cell leaves the float window while the k kept are all
// inside. Exact, since the score is the largest of the three and rounding
// keeps the order. The loops run RS3, RS1, RS2, RS4 so that Vf is worked out
// once per RS4 loop.
inline std::vector<DividerChoice> BruteDividers(const std::vector<double>& v,
                                                const DividerTargets& targets, std::size_t count,
                                                bool skipByVf = true) {
  using Key = std::tuple<double, double, double, double, double, double, double, double>;
  const Allowances& a = targets.allowances;
  const std::size_t n = v.size();
  auto inside = [&](double volts, const Window& w) {
    const double perCell = volts / targets.cells;
    return w.low <= perCell && perCell <= w.high;
  };
  // Precomputed per pair: RS3 // RS4, its distance from pRP, and whether it
  // passes the RP filter.
  std::vector<double> rp(n * n), distance(n * n);
  std::vector<char> passes(n * n);
  for (std::size_t i3 = 0; i3 < n; ++i3) {
    for (std::size_t i4 = 0; i4 < n; ++i4) {
      const double p = v[i3] * v[i4] / (v[i3] + v[i4]);
      rp[i3 * n + i4] = p;
      distance[i3 * n + i4] = Distance(p, targets.rpTarget);
      passes[i3 * n + i4] = !targets.rpFilter || (targets.rpLow <= p && p <= targets.rpHigh);
    }
  }
  BestList<Key, DividerChoice> best(count);
  auto threshold = best.Threshold();  // kept current after every offer
  for (std::size_t i3 = 0; i3 < n; ++i3) {
    const double rs3 = v[i3];
    for (std::size_t i1 = 0; i1 < n; ++i1) {
      const double rs1 = v[i1];
      for (std::size_t i2 = 0; i2 < n; ++i2) {
        const double rs2 = v[i2];
        const double rh = rs1 + rs2;
        const double vf = 2.3 * (rs1 + rs2 + rs3) / rs3;
        const double ef = std::fabs(vf / targets.vf - 1.0);
        const double sf = ef / a.vf;
        const double vfOutside = targets.floatWindow && !inside(vf, targets.floatCell);
        if (skipByVf && std::make_pair(vfOutside, Rounded(sf)) > threshold) continue;
        for (std::size_t i4 = 0; i4 < n; ++i4) {
          if (!passes[i3 * n + i4]) continue;
          const double p = rp[i3 * n + i4];
          const double vch = 2.3 * (rh + p) / (rs2 + p);
          const double voc = 2.3 * (rh + p) / p;
          const double ech = std::fabs(vch / targets.vch - 1.0);
          const double eoc = std::fabs(voc / targets.voc - 1.0);
          const double sch = ech / a.vch, soc = eoc / a.voc;
          const double score = std::max(sch, std::max(soc, sf));
          const double outside =
              vfOutside > 0 || (targets.overchargeWindow && !inside(voc, targets.overchargeCell));
          const double key = Rounded(score);
          if (std::make_pair(outside, key) > threshold) continue;  // the offer would refuse it too
          best.Offer(
              {outside, key, Rounded(sch + soc + sf), distance[i3 * n + i4], rs1, rs2, rs3, v[i4]},
              {rs1, rs2, rs3, v[i4], vch, voc, vf, std::max(ech, std::max(eoc, ef)), score});
          threshold = best.Threshold();
        }
      }
    }
  }
  return best.Items();
}

struct GainTargets {
  double itc, ibulk, rset, rs;
  Allowances allowances = {};
};

// Every (RG1, RG2), ranked by (rounded score, rounded sum, RG1, RG2).
inline std::vector<GainChoice> BruteGains(const std::vector<double>& v, const GainTargets& targets,
                                          std::size_t count) {
  using Key = std::tuple<double, double, double, double>;
  const Allowances& a = targets.allowances;
  BestList<Key, GainChoice> best(count);
  for (const double rg1 : v) {
    for (const double rg2 : v) {
      const double itc = 0.115 / targets.rset * rg1 / 5 / targets.rs * 1000;
      const double ibulk = rg1 / rg2 / targets.rs / 1.852;
      const double eitc = std::fabs(itc / targets.itc - 1.0);
      const double eibulk = std::fabs(ibulk / targets.ibulk - 1.0);
      const double sitc = eitc / a.itc, sibulk = eibulk / a.ibulk;
      const double score = std::max(sitc, sibulk);
      best.Offer({Rounded(score), Rounded(sitc + sibulk), rg1, rg2},
                 {rg1, rg2, itc, ibulk, std::max(eitc, eibulk), score});
    }
  }
  return best.Items();
}

struct OverchargeTargets {
  double ioct, rovc1, rs;
};

// Every ROVC2 with the given ROVC1, ranked by (error, ROVC2).
inline std::vector<OverchargeChoice> BruteOvercharge(const std::vector<double>& v,
                                                     const OverchargeTargets& targets,
                                                     std::size_t count) {
  using Key = std::tuple<double, double>;
  BestList<Key, OverchargeChoice> best(count);
  for (const double rovc2 : v) {
    const double ioct = targets.rovc1 / 1.852 / targets.rs / rovc2;
    const double error = std::fabs(ioct / targets.ioct - 1.0);
    best.Offer({error, rovc2}, {targets.rovc1, rovc2, ioct, error});
  }
  return best.Items();
}

// Every (ROVC1, ROVC2), ranked by (rounded error, |ln(ROVC1/pROVC1)|, ROVC1,
// ROVC2); targets.rovc1 is pROVC1.
inline std::vector<OverchargeChoice> BruteOverchargePair(const std::vector<double>& v,
                                                         const OverchargeTargets& targets,
                                                         std::size_t count) {
  using Key = std::tuple<double, double, double, double>;
  BestList<Key, OverchargeChoice> best(count);
  for (const double rovc1 : v) {
    for (const double rovc2 : v) {
      const double ioct = rovc1 / 1.852 / targets.rs / rovc2;
      const double error = std::fabs(ioct / targets.ioct - 1.0);
      best.Offer({Rounded(error), Distance(rovc1, targets.rovc1), rovc1, rovc2},
                 {rovc1, rovc2, ioct, error});
    }
  }
  return best.Items();
}

}  // namespace advisor::testing_support
