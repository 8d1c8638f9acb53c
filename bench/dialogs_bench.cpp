// How long the open advice dialog takes to show another series: the advice
// asked again, the table filled, the labels set and the dialog repainted,
// as after a pick in its series list; and then, a moment later, the
// findings of the selected choice judged and shown. Offscreen, so it runs
// anywhere.

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "ui/advice_dialog.h"

namespace {

// The 12 V, 12 Ah design with RS3//RS4 10 kΩ, RSET 11.5 kΩ, RS 0.1 Ω and
// ROVC1 10 kΩ, calculated.
engine::DesignState Calculated() {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  engine::SetBatteryCapacity(s, 12);
  engine::SetInput(s, engine::Input::RP, 10);
  engine::SetInput(s, engine::Input::RSET, 11.5);
  engine::SetInput(s, engine::Input::RS, 0.1);
  engine::SetInput(s, engine::Input::ROVC1, 10);
  engine::Calculate(s);
  return s;
}

// From one series to the next and back: table to E24 and E24 to table, E96
// to E192 (the costliest search) and so on, each change painted.
void SeriesChangeShown(benchmark::State& state) {
  ui::AdviceDialog dialog(nullptr);
  dialog.SetDesign(Calculated());
  dialog.show();
  QApplication::processEvents();
  auto* series = dialog.findChild<QComboBox*>(QStringLiteral("AdviceSeries"));
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  int next = to;
  for (auto _ : state) {
    series->setCurrentIndex(next);
    dialog.repaint();
    next = next == to ? from : to;
  }
  state.SetLabel(series->itemText(from).toStdString() + " <-> " +
                 series->itemText(to).toStdString());
}
// The same with the judgement that follows the table: the event loop's turn
// that runs it, and the dialog painted again.
void SeriesChangeJudged(benchmark::State& state) {
  ui::AdviceDialog dialog(nullptr);
  dialog.SetDesign(Calculated());
  dialog.show();
  QApplication::processEvents();
  auto* series = dialog.findChild<QComboBox*>(QStringLiteral("AdviceSeries"));
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  int next = to;
  for (auto _ : state) {
    series->setCurrentIndex(next);
    dialog.repaint();
    QApplication::processEvents();
    dialog.repaint();
    next = next == to ? from : to;
  }
}

// Indices of "标准值表", "E12", "E24", "E48", "E96", "E192".
BENCHMARK(SeriesChangeShown)
    ->Args({0, 2})
    ->Args({2, 4})
    ->Args({4, 5})
    ->Args({0, 5})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SeriesChangeJudged)->Args({0, 2})->Args({2, 4})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
