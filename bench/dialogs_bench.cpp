// What a change in either tool dialog costs the window's thread, and how
// soon its finished result shows. Each round makes one change (the advice's
// series or RS3//RS4 box, the report's tolerance or chemistry), paints, then
// lets the event loop run until the dialog has shown the newest result and
// paints it. "busy" sums the stretches the window's thread spent in the
// change, in the event loop's turns and in painting; the waits for the worker
// are not counted, the view's layout in its idle turns afterwards is; "turn"
// is the longest of those stretches. "shown" is the wall time from the change to the result on
// screen. Each benchmark reports the median and the 95th percentile of both
// over its rounds. Offscreen, so it runs anywhere.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/worked_example.h"
#include "engine/engine.h"
#include "report/design_file.h"
#include "report/report.h"
#include "ui/advice_dialog.h"
#include "ui/report/report_dialog.h"
#include "ui/tool_lists.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

engine::DesignState Calculated() {
  engine::DesignState s = bench::WorkedInputs();
  engine::Calculate(s);
  return s;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

// One round: `change`, and the event loop's turn after it; then the turns
// until `working` says the newest result is shown, and the dialog painted.
// Returns busy (the sum), the longest single stretch of it (one turn of the
// event loop: how long a key or click could wait) and shown.
struct Round {
  double busy;
  double longest;
  double shown;
};
Round Measure(QWidget& dialog, const std::function<void()>& change,
              const std::function<bool()>& working) {
  Clock::duration busy{}, longest{};
  const auto stretch = [&](Clock::time_point from) {
    const Clock::duration d = Clock::now() - from;
    busy += d;
    longest = std::max(longest, d);
  };
  const Clock::time_point start = Clock::now();
  change();
  QApplication::processEvents();
  dialog.repaint();
  stretch(start);
  while (working()) {
    QThread::usleep(100);  // the window's thread idle: not counted
    const Clock::time_point turn = Clock::now();
    QApplication::processEvents();
    stretch(turn);
  }
  const Clock::time_point paint = Clock::now();
  dialog.repaint();
  const Clock::time_point end = Clock::now();
  stretch(paint);
  // The rest of the layout the view finishes in its idle time, turn by turn.
  for (int i = 0; i < 20; ++i) {
    QThread::usleep(1000);
    const Clock::time_point turn = Clock::now();
    QApplication::processEvents();
    stretch(turn);
  }
  return {Ms(busy), Ms(longest), Ms(end - start)};
}

void Report(benchmark::State& state, const std::vector<Round>& rounds) {
  std::vector<double> busy, longest, shown;
  for (const Round& r : rounds) {
    busy.push_back(r.busy);
    longest.push_back(r.longest);
    shown.push_back(r.shown);
  }
  state.counters["busy_median_ms"] = Quantile(busy, 0.5);
  state.counters["busy_p95_ms"] = Quantile(busy, 0.95);
  state.counters["turn_median_ms"] = Quantile(longest, 0.5);
  state.counters["turn_p95_ms"] = Quantile(longest, 0.95);
  state.counters["shown_median_ms"] = Quantile(shown, 0.5);
  state.counters["shown_p95_ms"] = Quantile(shown, 0.95);
}

// A series' place in the dialog's list.
constexpr std::int64_t At(advisor::Series series) {
  for (std::size_t i = 0; i < ui::kSeriesChoices.size(); ++i) {
    if (ui::kSeriesChoices[i] == series) return static_cast<std::int64_t>(i);
  }
  return 0;
}
using advisor::Series;

// The advice dialog open on the calculated design, shown.
struct OpenAdvice {
  report::DesignSettings settings;
  ui::AdviceDialog dialog{nullptr, &settings};
  OpenAdvice() {
    dialog.SetDesign(Calculated());
    dialog.show();
    while (dialog.Working()) QApplication::processEvents();
  }
  template <typename T>
  T* Find(const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
  }
};

// From one series to the other and back, each change shown with the
// findings of its first choice.
void AdviceSeriesChange(benchmark::State& state) {
  OpenAdvice open;
  auto* series = open.Find<QComboBox>("AdviceSeries");
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  int next = to;
  std::vector<Round> rounds;
  for (auto _ : state) {
    rounds.push_back(Measure(
        open.dialog, [&] { series->setCurrentIndex(next); },
        [&] { return open.dialog.Working(); }));
    next = next == to ? from : to;
  }
  Report(state, rounds);
  state.SetLabel(series->itemText(from).toStdString() + " <-> " +
                 series->itemText(to).toStdString());
}
BENCHMARK(AdviceSeriesChange)
    ->Args({At(Series::Table), At(Series::E24)})
    ->Args({At(Series::E24), At(Series::E96)})
    ->Args({At(Series::E96), At(Series::E192)})
    ->Unit(benchmark::kMillisecond);

// RS3//RS4 held, then free, on the table.
void AdviceKeepChange(benchmark::State& state) {
  OpenAdvice open;
  auto* keep = open.Find<QCheckBox>("AdviceKeepRP");
  std::vector<Round> rounds;
  for (auto _ : state) {
    rounds.push_back(Measure(
        open.dialog, [&] { keep->toggle(); }, [&] { return open.dialog.Working(); }));
  }
  Report(state, rounds);
}
BENCHMARK(AdviceKeepChange)->Unit(benchmark::kMillisecond);

// The chemistry, which judges the selected choice again.
void AdviceChemistryChange(benchmark::State& state) {
  OpenAdvice open;
  auto* chemistry = open.Find<QComboBox>("AdviceChemistry");
  int next = 1;
  std::vector<Round> rounds;
  for (auto _ : state) {
    rounds.push_back(Measure(
        open.dialog, [&] { chemistry->setCurrentIndex(next); },
        [&] { return open.dialog.Working(); }));
    next = next == 1 ? 0 : 1;
  }
  Report(state, rounds);
}
BENCHMARK(AdviceChemistryChange)->Unit(benchmark::kMillisecond);

// The report dialog open on the worked example, shown.
struct OpenReport {
  report::DesignSettings settings;
  ui::ReportDialog dialog{nullptr, &settings};
  OpenReport() {
    dialog.resize(1200, 900);
    dialog.Show(bench::WorkedExample(), report::Settings{});
    while (dialog.Working()) QApplication::processEvents();
    QApplication::processEvents();
  }
};

// Tolerance (range 0) or chemistry (range 1), between two of its items.
void ReportChange(benchmark::State& state) {
  OpenReport open;
  auto* list = open.dialog.findChild<QComboBox*>(
      state.range(0) == 0 ? QStringLiteral("ReportTolerance") : QStringLiteral("ReportChemistry"));
  const int from = list->currentIndex();
  const int to = from == 0 ? 1 : from - 1;
  int next = to;
  std::vector<Round> rounds;
  for (auto _ : state) {
    rounds.push_back(Measure(
        open.dialog, [&] { list->setCurrentIndex(next); }, [&] { return open.dialog.Working(); }));
    next = next == to ? from : to;
  }
  Report(state, rounds);
  state.SetLabel(state.range(0) == 0 ? "tolerance" : "chemistry");
}
BENCHMARK(ReportChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
