// Times the advisor: the divider search against the exhaustive ranking over
// the table in the same run, the search over E96 and E192, and the worst case
// and checks that the report runs on every change of tolerance. The targets:
// the table within 50 us and at least 1000 times faster than the exhaustive
// ranking, E96 with RS3//RS4 free within 1 ms, E192 free within 5 ms.
#include <benchmark/benchmark.h>

#include <limits>

#include "advisor/advisor.h"
#include "engine/engine.h"
#include "tests/advisor/brute_force.h"

namespace {

constexpr std::size_t kCount = 5;
constexpr double kFree = std::numeric_limits<double>::infinity();

// The worked example: 12 V, 12 Ah, default percentages, RP 10 k, RSET 11.5 k,
// RS 0.1 ohm, ROVC1 10 k, and its picks back-calculated.
engine::DesignState WorkedExample() {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  engine::SetBatteryCapacity(s, 12);
  s.pRP = 10;
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pROVC1 = 10;
  s.pFRS1 = 51;
  s.pFRS2 = 4.7f;
  s.pFRS3 = 11;
  s.pFRS4 = 120;
  s.pFRG1 = 2;
  s.pFRG2 = 5.1f;
  s.pFROVC2 = 220;
  engine::Reverse(s);
  return s;
}

// Argument 0: RP held within +/-25 %; 1: RP free.
double Spread(const benchmark::State& state) {
  return state.range(0) == 0 ? 0.25 : kFree;
}

void BM_BestDividersTable(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const double spread = Spread(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestDividers(s, advisor::Series::Table, kCount, spread));
  }
}
BENCHMARK(BM_BestDividersTable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every one of the 58^4 combinations evaluated in full.
void BM_BruteForceTable(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const auto values = advisor::SeriesValues(advisor::Series::Table);
  const auto targets = advisor::testing_support::TargetsOf(s, Spread(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        advisor::testing_support::BruteDividers(values, targets, kCount, /*skipByVf=*/false));
  }
}
BENCHMARK(BM_BruteForceTable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The tests' reference: every combination, but a (RS3, RS1, RS2) whose Vf
// error alone rules it out skips its RS4 loop.
void BM_BruteForceSkipByVfTable(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const auto values = advisor::SeriesValues(advisor::Series::Table);
  const auto targets = advisor::testing_support::TargetsOf(s, Spread(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::testing_support::BruteDividers(values, targets, kCount));
  }
}
BENCHMARK(BM_BruteForceSkipByVfTable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BestDividersE96(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const double spread = Spread(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestDividers(s, advisor::Series::E96, kCount, spread));
  }
}
BENCHMARK(BM_BestDividersE96)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BestDividersE192(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const double spread = Spread(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestDividers(s, advisor::Series::E192, kCount, spread));
  }
}
BENCHMARK(BM_BestDividersE192)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 48 V design with the default percentages, whose best lies at the
// series' ends: the bounds there prune least.
void BM_BestDividers48VE192(benchmark::State& state) {
  engine::DesignState s = WorkedExample();
  engine::SetBatteryVoltage(s, 48);
  const double spread = Spread(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestDividers(s, advisor::Series::E192, kCount, spread));
  }
}
BENCHMARK(BM_BestDividers48VE192)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BestGainsE96(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestGains(s, advisor::Series::E96, kCount));
  }
}
BENCHMARK(BM_BestGainsE96)->Unit(benchmark::kMicrosecond);

void BM_BestOverchargePairE192(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestOverchargePair(s, advisor::Series::E192, kCount));
  }
}
BENCHMARK(BM_BestOverchargePairE192)->Unit(benchmark::kMicrosecond);

void BM_BestOverchargeE96(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestOvercharge(s, advisor::Series::E96, kCount));
  }
}
BENCHMARK(BM_BestOverchargeE96)->Unit(benchmark::kMicrosecond);

void BM_Worst(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const advisor::Tolerances tol;
  for (auto _ : state) benchmark::DoNotOptimize(advisor::Worst(s, tol));
}
BENCHMARK(BM_Worst);

}  // namespace

BENCHMARK_MAIN();
