// Times the judgements beyond the worst case: the yield estimate at its
// default 100 000 draws (normal and uniform), the one analysis of a design,
// the sensitivity table and the temperature table.
#include <benchmark/benchmark.h>

#include "advisor/advisor.h"
#include "advisor/limits.h"
#include "bench/worked_example.h"

namespace {

using bench::WorkedExample;

// Argument 0: normal parts; 1: uniform.
void BM_EstimateYield(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const advisor::Spread spread =
      state.range(0) == 0 ? advisor::Spread::Normal : advisor::Spread::Uniform;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        advisor::EstimateYield(s, advisor::Judgement{}, advisor::kYieldDraws, 1, spread));
  }
}
BENCHMARK(BM_EstimateYield)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The one analysis a report and its findings share: the yield's draws and
// the over-charge pair's search for the worked example's table.
void BM_Analyse(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::Analyse(s, advisor::Judgement{}, advisor::Series::Table));
  }
}
BENCHMARK(BM_Analyse)->Unit(benchmark::kMillisecond);

void BM_Sensitivity(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  for (auto _ : state) benchmark::DoNotOptimize(advisor::Sensitivity(s));
}
BENCHMARK(BM_Sensitivity)->Unit(benchmark::kNanosecond);

void BM_OverTemperature(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::OverTemperature(s, advisor::Judgement{}));
    benchmark::DoNotOptimize(advisor::CellCoefficient(s, advisor::Judgement{}));
  }
}
BENCHMARK(BM_OverTemperature)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
