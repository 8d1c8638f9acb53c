// The PDF export against the JSON of the same report, side by side in one
// run: each built from the design as the command line builds it (the
// report with its yield, then the writer), and each writer alone. The PDF
// should cost at most three times the JSON. Offscreen: the PDF needs fonts,
// not a display.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <string>

#include "bench/worked_example.h"
#include "engine/engine.h"
#include "report/report.h"
#include "ui/report/report_export.h"

namespace {

report::Report Built() {
  const engine::DesignState s = bench::WorkedExample();
  report::Settings settings;
  report::Built built = report::Build(s, advisor::Judgement{}, settings);
  return std::move(*built.report);
}

void JsonFromDesign(benchmark::State& state) {
  for (auto _ : state) {
    const std::string json = report::Json(Built());
    benchmark::DoNotOptimize(json.data());
  }
}

void PdfFromDesign(benchmark::State& state) {
  for (auto _ : state) {
    const QByteArray pdf = ui::ExportBytes(Built(), ui::ExportKind::Pdf);
    benchmark::DoNotOptimize(pdf.data());
  }
}

void JsonWriter(benchmark::State& state) {
  const report::Report r = Built();
  for (auto _ : state) {
    const std::string json = report::Json(r);
    benchmark::DoNotOptimize(json.data());
  }
}

void PdfWriter(benchmark::State& state) {
  const report::Report r = Built();
  for (auto _ : state) {
    const QByteArray pdf = ui::ExportBytes(r, ui::ExportKind::Pdf);
    benchmark::DoNotOptimize(pdf.data());
  }
}

BENCHMARK(JsonFromDesign)->Unit(benchmark::kMillisecond);
BENCHMARK(PdfFromDesign)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(PdfWriter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
