// Start-up of the program against three floors, side by side in one run,
// and the time one keystroke in a percentage field takes to handle.
//
// Start-up is what a user waits for: from launching a process to the end of
// its window's first paint into the backing store. Each sample launches this
// same binary as a child ("--child main", "--child widgets", "--child label"
// or "--child empty"), so every kind pays the same loading of the same
// libraries, and the child reports on its standard output once its first
// paint has finished. The floors:
// - the same-widgets window (widget_floor.h): the main window's controls,
//   classes, names, fonts and items, built the same way, without the
//   program's own look and behaviour: what the toolkit charges for them;
// - a window of the main window's size that paints one bold Chinese label
//   in the window's font: what any window of this program must pay (the
//   toolkit, fontconfig and one CJK face);
// - the empty window: no text, so no font is ever loaded.
// With "--baseline OTHER_UI_BENCH" the main window of another build (its own
// "--child main") joins the rounds, so two builds compare paired.
// Each round launches every kind once, in an order that rotates from round
// to round, after one warm-up each; the ratios are taken per round, between
// neighbours in time, so a machine that slows down for a while slows both
// sides of a pair alike. Peak memory is the child's largest resident set
// over its whole life, as wait4 reports it.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/widget_floor.h"
#include "ui/look.h"
#include "ui/main_window.h"

extern char** environ;

namespace {

// Announces the end of the window's first paint, then quits. It watches the
// window and every widget in it, since which of them paints first depends on
// which are opaque; the report is queued behind the rest of that paint and
// its flush to the screen.
class FirstPaint : public QObject {
 public:
  void Watch(QWidget* window) {
    window->installEventFilter(this);
    for (QWidget* w : window->findChildren<QWidget*>()) w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, this, [] {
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

enum class Kind { Empty, Label, Widgets, Main };

struct KindName {
  Kind kind;
  const char* arg;
};

constexpr std::array kKindNames{
    KindName{Kind::Empty, "empty"},
    KindName{Kind::Label, "label"},
    KindName{Kind::Widgets, "widgets"},
    KindName{Kind::Main, "main"},
};

std::unique_ptr<QWidget> MakeWindow(Kind kind) {
  switch (kind) {
    case Kind::Main:
      return std::make_unique<ui::MainWindow>();
    case Kind::Widgets:
      return bench::MakeWidgetFloor();
    case Kind::Label:
    case Kind::Empty:
      break;
  }
  auto window = std::make_unique<QWidget>();
  window->setFixedSize(831, 680);  // the main window's size with its menu bar
  if (kind == Kind::Label) {
    auto* label = new QLabel(QStringLiteral("电池参数"), window.get());
    label->setFont(ui::WindowFont(ui::FontRole::Body));
    label->move(32, 88);
  }
  return window;
}

int RunChild(int argc, char* argv[], Kind kind) {
  QApplication app(argc, argv);
  std::unique_ptr<QWidget> window = MakeWindow(kind);
  FirstPaint watch;
  watch.Watch(window.get());
  window->show();
  return app.exec();
}

struct Sample {
  double ms;       // launch to the report of the first paint
  double peakMiB;  // largest resident set over the child's life
  double cpuMs;    // processor time of all its threads, user and system, over its life
};

// `system`: the failure is a system call's, and errno tells why. A child
// still running is killed, not left behind.
[[noreturn]] void Fail(const char* what, const char* kind, bool system = true, pid_t child = 0) {
  std::fprintf(stderr, "ui_bench: %s (%s child)%s%s\n", what, kind, system ? ": " : "",
               system ? std::strerror(errno) : "");
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::exit(1);
}

double Milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// `quiet`: the child's standard error goes to /dev/null (the offscreen
// platform warns about every window it cannot raise).
Sample Launch(const std::string& binary, const char* kind, bool quiet) {
  int out[2];
  if (pipe(out) != 0) Fail("pipe", kind);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string childFlag = "--child";
  std::string kindArg = kind;
  char* args[] = {const_cast<char*>(binary.c_str()), childFlag.data(), kindArg.data(), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, args, environ) != 0) Fail("spawn", kind);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string line;
  while (line.find('\n') == std::string::npos) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) Fail("no report of the first paint", kind, false, pid);
    char buffer[64];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) Fail("the child ended before its first paint", kind, false, pid);
    line.append(buffer, static_cast<std::size_t>(n));
  }
  const auto painted = std::chrono::steady_clock::now();
  close(out[0]);

  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) Fail("wait4", kind);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "ui_bench: the %s child did not end cleanly\n", kind);
    std::exit(1);
  }
  return Sample{std::chrono::duration<double, std::milli>(painted - start).count(),
                static_cast<double>(usage.ru_maxrss) / 1024.0,  // Linux: kibibytes
                Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime)};
}

// The value at fraction q of the sorted values (nearest rank).
double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[i];
}

double Median(const std::vector<double>& v) {
  return Quantile(v, 0.5);
}

// One kind of window as launched from one binary, and what its launches
// measured, round by round.
struct Entrant {
  const char* title;
  std::string binary;
  const char* kind;
  std::vector<double> ms, mib, cpu;
};

struct Spread {
  double median, low, high;  // the median and the quartiles
};

Spread SpreadOf(const std::vector<double>& v) {
  return {Median(v), Quantile(v, 0.25), Quantile(v, 0.75)};
}

// The processor time is steadier than the wall time on a busy machine (it
// leaves out the waits for a processor) but also leaves out the waits for
// the disk and the other processes; the wall time is what the user sees.
void PrintRatio(const Entrant& top, const Entrant& floor) {
  std::vector<double> wall, memory, cpu;
  for (std::size_t i = 0; i < top.ms.size(); ++i) {
    wall.push_back(top.ms[i] / floor.ms[i]);
    memory.push_back(top.mib[i] / floor.mib[i]);
    cpu.push_back(top.cpu[i] / floor.cpu[i]);
  }
  const Spread w = SpreadOf(wall);
  const Spread m = SpreadOf(memory);
  const Spread c = SpreadOf(cpu);
  std::printf(
      "  %-16s / %-16s wall %.3f x (quartiles %.3f-%.3f), peak memory %.3f x (quartiles "
      "%.3f-%.3f), processor %.3f x (quartiles %.3f-%.3f)\n",
      top.title, floor.title, w.median, w.low, w.high, m.median, m.low, m.high, c.median, c.low,
      c.high);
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

// Usage: ui_bench [rounds] [--no-keystroke] [--baseline OTHER_UI_BENCH]
int main(int argc, char* argv[]) {
  if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
    for (const KindName& k : kKindNames) {
      if (std::strcmp(argv[2], k.arg) == 0) return RunChild(argc, argv, k.kind);
    }
    return 2;
  }
  int rounds = 21;
  bool keystroke = true;
  const char* baseline = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-keystroke") == 0) {
      keystroke = false;
    } else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc) {
      baseline = argv[++i];
    } else {
      rounds = std::max(1, std::atoi(argv[i]));
    }
  }
  // The parent's own path, read before any toolkit start-up, so the parent
  // costs nothing while the children run.
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) Fail("readlink /proc/self/exe", "no");
  const std::string self(path.data(), static_cast<std::size_t>(length));

  std::vector<Entrant> entrants{
      {"empty window", self, "empty", {}, {}, {}},
      {"CJK label window", self, "label", {}, {}, {}},
      {"same widgets", self, "widgets", {}, {}, {}},
      {"main window", self, "main", {}, {}, {}},
  };
  if (baseline) entrants.push_back({"baseline main", baseline, "main", {}, {}, {}});
  for (const Entrant& e : entrants)
    Launch(e.binary, e.kind, false);  // warm-up: file and font caches; its warnings shown
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t j = 0; j < entrants.size(); ++j) {
      Entrant& e = entrants[(j + static_cast<std::size_t>(r)) % entrants.size()];
      const Sample s = Launch(e.binary, e.kind, true);
      e.ms.push_back(s.ms);
      e.mib.push_back(s.peakMiB);
      e.cpu.push_back(s.cpuMs);
    }
  }

  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  std::printf("launch to end of first paint, %d rounds, platform %s%s%s:\n", rounds,
              platform && *platform ? platform : "default", display ? ", DISPLAY " : "",
              display ? display : "");
  for (const Entrant& e : entrants) {
    const Spread ms = SpreadOf(e.ms);
    const Spread mib = SpreadOf(e.mib);
    const Spread cpu = SpreadOf(e.cpu);
    std::printf(
        "  %-16s %6.1f ms (quartiles %.1f-%.1f)  peak %5.1f MiB (quartiles %.1f-%.1f)  processor "
        "%5.1f ms (quartiles %.1f-%.1f)\n",
        e.title, ms.median, ms.low, ms.high, mib.median, mib.low, mib.high, cpu.median, cpu.low,
        cpu.high);
  }
  const Entrant& empty = entrants[0];
  const Entrant& label = entrants[1];
  const Entrant& widgets = entrants[2];
  const Entrant& main = entrants[3];
  std::printf("paired ratios, per round:\n");
  PrintRatio(main, widgets);
  PrintRatio(main, label);
  PrintRatio(main, empty);
  PrintRatio(widgets, label);
  if (baseline) PrintRatio(main, entrants[4]);

  if (keystroke) {
    QApplication app(argc, argv);
    std::printf("one keystroke in VchInitPer, handled: %.1f us\n", KeystrokeMicroseconds());
  }
  return 0;
}
