// Start-up of the main window against an empty window of the same size, in
// one run, and the time one keystroke in a percentage field takes to handle.
// Each start-up is measured from constructing the window to the end of its
// first paint; the figures are medians over several rounds, alternating the
// two windows after a warm-up that pays the platform's one-time costs.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "ui/main_window.h"

namespace {

class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds from construction to first paint of what `make` builds.
double TimeToFirstPaint(const std::function<std::unique_ptr<QWidget>()>& make,
                        const std::function<QWidget*(QWidget*)>& painted) {
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QWidget> w = make();
  PaintWatch watch;
  painted(w.get())->installEventFilter(&watch);
  w->show();
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();  // let the paint finish and flush
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

  auto empty = [] {
    auto w = std::make_unique<QWidget>();
    w->setFixedSize(831, 680);  // the main window with its menu bar
    return w;
  };
  auto mainWindow = []() -> std::unique_ptr<QWidget> { return std::make_unique<ui::MainWindow>(); };
  auto self = [](QWidget* w) { return w; };
  auto client = [](QWidget* w) { return static_cast<ui::MainWindow*>(w)->centralWidget(); };

  TimeToFirstPaint(empty, self);  // warm-up: platform plug-in, first backing store
  std::vector<double> emptyMs, windowMs;
  for (int i = 0; i < rounds; ++i) {
    emptyMs.push_back(TimeToFirstPaint(empty, self));
    windowMs.push_back(TimeToFirstPaint(mainWindow, client));
  }
  const double e = Median(emptyMs), m = Median(windowMs);
  std::printf("start-up to first paint (median of %d): empty window %.2f ms, main window %.2f ms, ratio %.2f\n",
              rounds, e, m, m / e);
  // The very first main window, which also loads the fonts, for reference.
  std::printf("first main window of the run (fonts included): %.2f ms\n", windowMs.front());

  // One keystroke in VchInitPer at 12 V: a digit and then its deletion, each
  // a full round of the field's handling (read, engine, two displays, the
  // field's own text set back).
  ui::MainWindow window;
  window.show();
  QCoreApplication::processEvents();
  auto* battery = window.findChild<QComboBox*>("VBatParaCom");
  battery->setEditText("12");
  auto* field = window.findChild<QLineEdit*>("VchInitPer");
  field->setFocus();
  field->end(false);
  constexpr int kKeys = 2000;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kKeys; ++i) {
    const bool digit = (i % 2) == 0;
    QKeyEvent press(QEvent::KeyPress, digit ? Qt::Key_5 : Qt::Key_Backspace, Qt::NoModifier,
                    digit ? QStringLiteral("5") : QString());
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, digit ? Qt::Key_5 : Qt::Key_Backspace, Qt::NoModifier,
                      digit ? QStringLiteral("5") : QString());
    QCoreApplication::sendEvent(field, &release);
  }
  const double perKeyUs = static_cast<double>(clock.nsecsElapsed()) / 1e3 / kKeys;
  QCoreApplication::processEvents();
  std::printf("one keystroke in VchInitPer, handled (without repaint): %.1f us (final text %s)\n", perKeyUs,
              qPrintable(field->text()));
  return 0;
}
