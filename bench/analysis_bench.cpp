// Times the judgements beyond the worst case: the yield estimate at its
// default 100 000 draws (normal and uniform), the sensitivity table and the
// temperature table.
#include <benchmark/benchmark.h>

#include "advisor/advisor.h"

namespace {

// The worked example: 12 V, 12 Ah, RSET 11.5 k, RS 0.1 ohm, ROVC1 10 k and
// its picks, with the requests its default percentages give.
engine::DesignState WorkedExample() {
  engine::DesignState s;
  s.pVRALV = 12;
  s.pVRALAH = 12;
  s.pVch = 10.2f;
  s.pVoc = 15;
  s.pVf = 14.04f;
  s.pItc = 48;
  s.pIoct = 0.24f;
  s.pIbulk = 2.4f;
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
  return s;
}

// Argument 0: normal parts; 1: uniform.
void BM_EstimateYield(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const advisor::Spread spread =
      state.range(0) == 0 ? advisor::Spread::Normal : advisor::Spread::Uniform;
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::EstimateYield(s, advisor::Judgement{}, 100000, 1, spread));
  }
}
BENCHMARK(BM_EstimateYield)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
