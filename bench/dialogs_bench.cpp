// How long the open advice dialog takes to show another series: the advice
// asked again, the table filled, the labels set and the dialog repainted,
// as after a pick in its series list; and then, a moment later, the
// findings of the selected choice judged and shown. Offscreen, so it runs
// anywhere.

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "bench/worked_example.h"
#include "engine/engine.h"
#include "ui/advice_dialog.h"
#include "ui/tool_lists.h"

namespace {

engine::DesignState Calculated() {
  engine::DesignState s = bench::WorkedInputs();
  engine::Calculate(s);
  return s;
}

// The dialog open on the calculated design, shown, and its series list.
struct Open {
  ui::AdviceDialog dialog{nullptr};
  QComboBox* series = nullptr;
  Open() {
    dialog.SetDesign(Calculated());
    dialog.show();
    QApplication::processEvents();
    series = dialog.findChild<QComboBox*>(QStringLiteral("AdviceSeries"));
  }
};

// From one series to the next and back: table to E24 and E24 to table, E96
// to E192 (the costliest search) and so on, each change painted.
void SeriesChangeShown(benchmark::State& state) {
  Open open;
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  int next = to;
  for (auto _ : state) {
    open.series->setCurrentIndex(next);
    open.dialog.repaint();
    next = next == to ? from : to;
  }
  state.SetLabel(open.series->itemText(from).toStdString() + " <-> " +
                 open.series->itemText(to).toStdString());
}
// The same with the judgement that follows the table: the event loop's turn
// that runs it, and the dialog painted again.
void SeriesChangeJudged(benchmark::State& state) {
  Open open;
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  int next = to;
  for (auto _ : state) {
    open.series->setCurrentIndex(next);
    open.dialog.repaint();
    QApplication::processEvents();
    open.dialog.repaint();
    next = next == to ? from : to;
  }
}

// A series' place in the dialog's list.
constexpr std::int64_t At(advisor::Series series) {
  for (std::size_t i = 0; i < ui::kSeriesChoices.size(); ++i) {
    if (ui::kSeriesChoices[i] == series) return static_cast<std::int64_t>(i);
  }
  return 0;
}
using advisor::Series;

BENCHMARK(SeriesChangeShown)
    ->Args({At(Series::Table), At(Series::E24)})
    ->Args({At(Series::E24), At(Series::E96)})
    ->Args({At(Series::E96), At(Series::E192)})
    ->Args({At(Series::Table), At(Series::E192)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SeriesChangeJudged)
    ->Args({At(Series::Table), At(Series::E24)})
    ->Args({At(Series::E24), At(Series::E96)})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
