// Start-up of the program against an empty Qt window of the same size, side
// by side in one run, and the time one keystroke in a percentage field takes
// to handle.
//
// Start-up is what a user waits for: from launching a process to the end of
// its window's first paint. Each sample launches this same binary as a child
// ("--child main" or "--child empty"), so both pay the same loading of the
// same libraries, and the child reports on its standard output once its first
// paint has finished. The kinds alternate, after one warm-up each, and the
// figures are medians. A third kind, the empty window with one Chinese label
// in the window's font, shows what merely drawing Chinese text costs: the
// empty window draws no text and so never loads a font.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/look.h"
#include "ui/main_window.h"

namespace {

// Announces the end of the first paint of the watched widget, then quits.
class FirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Queued behind the rest of this paint and its flush to the screen.
      QTimer::singleShot(0, watched, [] {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

enum class Kind { Empty, Label, Main };

int RunChild(int argc, char* argv[], Kind kind) {
  QApplication app(argc, argv);
  std::unique_ptr<QWidget> window;
  QWidget* watched = nullptr;
  if (kind == Kind::Main) {
    auto w = std::make_unique<ui::MainWindow>();
    watched = w->centralWidget();
    window = std::move(w);
  } else {
    window = std::make_unique<QWidget>();
    window->setFixedSize(831, 680);  // the main window's size with its menu bar
    watched = window.get();
    if (kind == Kind::Label) {
      auto* label = new QLabel(QStringLiteral("电池参数"), window.get());
      label->setFont(ui::WindowFont(ui::FontRole::Body));
      label->move(32, 88);
    }
  }
  FirstPaint watch;
  watched->installEventFilter(&watch);
  window->show();
  return app.exec();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds from launching a child to its report of the first paint.
double LaunchToFirstPaint(const QString& self, const char* kind) {
  QElapsedTimer clock;
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  clock.start();
  child.start(self, {QStringLiteral("--child"), QString::fromLatin1(kind)});
  while (!child.canReadLine()) {
    if (!child.waitForReadyRead(20000)) {
      std::fprintf(stderr, "the %s child did not report its first paint\n", kind);
      std::exit(1);
    }
  }
  const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  child.waitForFinished(20000);
  return ms;
}

// Microseconds to handle one keystroke in VchInitPer at 12 V: a digit and
// then its deletion, each a full round of the field's handling (read, engine,
// two displays, the field's own text set back), without repaint.
double KeystrokeMicroseconds() {
  ui::MainWindow window;
  window.show();
  QCoreApplication::processEvents();
  window.findChild<QComboBox*>("VBatParaCom")->setEditText("12");
  auto* field = window.findChild<QLineEdit*>("VchInitPer");
  field->setFocus();
  field->end(false);
  constexpr int kKeys = 2000;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kKeys; ++i) {
    const bool digit = (i % 2) == 0;
    const Qt::Key key = digit ? Qt::Key_5 : Qt::Key_Backspace;
    const QString text = digit ? QStringLiteral("5") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e3 / kKeys;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
    const Kind kind = std::strcmp(argv[2], "main") == 0    ? Kind::Main
                      : std::strcmp(argv[2], "label") == 0 ? Kind::Label
                                                           : Kind::Empty;
    return RunChild(argc, argv, kind);
  }
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const QString self = QCoreApplication::applicationFilePath();

  LaunchToFirstPaint(self, "empty");  // warm-up: file caches, font caches
  LaunchToFirstPaint(self, "label");
  LaunchToFirstPaint(self, "main");
  std::vector<double> emptyMs, labelMs, mainMs;
  for (int i = 0; i < rounds; ++i) {
    emptyMs.push_back(LaunchToFirstPaint(self, "empty"));
    labelMs.push_back(LaunchToFirstPaint(self, "label"));
    mainMs.push_back(LaunchToFirstPaint(self, "main"));
  }
  const double e = Median(emptyMs);
  const double l = Median(labelMs);
  const double m = Median(mainMs);
  std::printf(
      "launch to first paint (median of %d): empty window %.1f ms, main window %.1f ms, ratio "
      "%.2f\n",
      rounds, e, m, m / e);
  std::printf("  for reference, the empty window with one Chinese label: %.1f ms (ratio %.2f)\n", l,
              l / e);
  std::printf("one keystroke in VchInitPer, handled: %.1f us\n", KeystrokeMicroseconds());
  return 0;
}
