// Times the advisor: the divider search against the exhaustive ranking over
// the table in the same run, the search over E96 and E192, and the worst case
// and checks that the report runs on every change of tolerance. The targets:
// the table within 50 us and at least 1000 times faster than the exhaustive
// ranking, E96 with RS3//RS4 free within 1 ms, E192 free within 5 ms; a
// request no choice can come close to, and every slow input the advisor's
// fuzzer kept (fuzz/corpus/advisor), within 20 ms for E192 free.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/limits.h"
#include "bench/worked_example.h"
#include "engine/engine.h"
#include "fuzz/advisor_input.h"
#include "tests/advisor/brute_force.h"

namespace {

constexpr std::size_t kCount = 5;
constexpr double kFree = std::numeric_limits<double>::infinity();

using bench::WorkedExample;

// Argument 0: RP held within the advisor's spread; 1: RP free.
double Spread(const benchmark::State& state) {
  return state.range(0) == 0 ? advisor::kRpSpread : kFree;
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

// The 12 V design searched with the gel's windows: the choices inside them
// are searched first, then the rest.
void BM_BestDividersGelE192(benchmark::State& state) {
  engine::DesignState s = WorkedExample();
  engine::SetSetpointPercent(s, engine::Setpoint::Voc, 120);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, 113);
  const double spread = Spread(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestDividers(s, advisor::Series::E192, kCount, spread, {},
                                                   advisor::Chemistry::Gel));
  }
}
BENCHMARK(BM_BestDividersGelE192)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Requests the series cannot reach, with RS3//RS4 free: each percentage as
// the window stores it.
struct Hopeless {
  engine::Setpoint setpoint;
  double percent;
};
// clang-format off
constexpr Hopeless kHopeless[] = {
    {engine::Setpoint::Vf,  1e30},  // 0
    {engine::Setpoint::Vf,  1},     // 1
    {engine::Setpoint::Voc, 1e30},  // 2
    {engine::Setpoint::Voc, 1},     // 3
    {engine::Setpoint::Vch, 1e30},  // 4
    {engine::Setpoint::Vch, 1},     // 5
};
// clang-format on

void BM_HopelessE192(benchmark::State& state) {
  engine::DesignState s = WorkedExample();
  const Hopeless& h = kHopeless[state.range(0)];
  engine::SetSetpointPercent(s, h.setpoint, h.percent);
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestDividers(s, advisor::Series::E192, kCount, kFree));
  }
}
BENCHMARK(BM_HopelessE192)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_HopelessVf1e30E96(benchmark::State& state) {
  engine::DesignState s = WorkedExample();
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, 1e30);
  for (auto _ : state) {
    benchmark::DoNotOptimize(advisor::BestDividers(s, advisor::Series::E96, kCount, kFree));
  }
}
BENCHMARK(BM_HopelessVf1e30E96)->Unit(benchmark::kMillisecond);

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

void BM_Check(benchmark::State& state) {
  const engine::DesignState s = WorkedExample();
  const advisor::Judgement judgement;
  for (auto _ : state) benchmark::DoNotOptimize(advisor::Check(s, judgement));
}
BENCHMARK(BM_Check);

// A float voltage inside its window whose worst-case band leaves it: the
// finding then estimates the share of boards inside, by Monte-Carlo.
void BM_CheckWithYield(benchmark::State& state) {
  engine::DesignState s = WorkedExample();
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, 114);
  s.pFRS1 = 45;
  s.pFRS2 = 4.5f;
  s.pFRS3 = 10;
  s.pFRS4 = 100;
  engine::Reverse(s);
  const advisor::Judgement judgement;
  for (auto _ : state) benchmark::DoNotOptimize(advisor::Check(s, judgement));
}
BENCHMARK(BM_CheckWithYield)->Unit(benchmark::kMillisecond);

// One benchmark per input the fuzzer kept, named by its file: the slowest
// of them is the worst case the search is held to.
void BM_FuzzCorpus(benchmark::State& state, const advisor_fuzz::SearchCase& c) {
  for (auto _ : state) benchmark::DoNotOptimize(advisor_fuzz::Run(c));
}

void RegisterCorpus() {
  namespace fs = std::filesystem;
  const fs::path dir = UC3909_ADVISOR_CORPUS;
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto c = advisor_fuzz::Decode(bytes.data(), bytes.size());
    if (!c) continue;
    std::string name = "BM_FuzzCorpus/";
    name += file.filename().string();
    benchmark::RegisterBenchmark(name.c_str(), BM_FuzzCorpus, *c)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterCorpus();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
