// Times the engine operations that run on every keystroke and button press.
#include <benchmark/benchmark.h>

#include "bench/worked_example.h"
#include "engine/engine.h"

namespace {

using bench::WorkedInputs;

void BM_SetSetpointPercent(benchmark::State& state) {
  engine::DesignState s = WorkedInputs();
  double percent = 85.7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::SetSetpointPercent(s, engine::Setpoint::Vch, percent));
    percent = percent == 85.7 ? 86.0 : 85.7;
  }
}
BENCHMARK(BM_SetSetpointPercent);

void BM_SetBatteryVoltage(benchmark::State& state) {
  engine::DesignState s = WorkedInputs();
  for (auto _ : state) benchmark::DoNotOptimize(engine::SetBatteryVoltage(s, 48));
}
BENCHMARK(BM_SetBatteryVoltage);

void BM_Calculate(benchmark::State& state) {
  const engine::DesignState start = WorkedInputs();
  for (auto _ : state) {
    engine::DesignState s = start;
    benchmark::DoNotOptimize(engine::Calculate(s));
  }
}
BENCHMARK(BM_Calculate);

void BM_Reverse(benchmark::State& state) {
  engine::DesignState start = WorkedInputs();
  engine::Calculate(start);
  start.pFRS1 = 51;
  start.pFRS2 = 4.7f;
  start.pFRS3 = 11;
  start.pFRS4 = 120;
  start.pFRG1 = 2;
  start.pFRG2 = 5.1f;
  start.pFROVC2 = 220;
  for (auto _ : state) {
    engine::DesignState s = start;
    benchmark::DoNotOptimize(engine::Reverse(s));
  }
}
BENCHMARK(BM_Reverse);

// The rendering every shown value goes through.
void BM_FormatPattern(benchmark::State& state) {
  float value = 132.3f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::FormatPattern(value, engine::Pattern::OneDecimal));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_FormatPattern);

}  // namespace

BENCHMARK_MAIN();
