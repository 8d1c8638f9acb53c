// Start-up of the command line without Qt against the window program's,
// paired in one run: `uc3909 --version` and `uc3909-design --version`, and
// the JSON report of a parameter file from each. Each round launches both,
// in an order that alternates, so a machine that slows down for a while
// slows both sides of a pair alike; the ratio plain / window is taken per
// round and its median printed beside each side's median wall time and peak
// memory (the child's largest resident set, as wait4 reports it). With a
// parameter file, also the PDF of its report against the JSON, both from
// uc3909-design and both written to a file, paired the same way: the PDF
// should take at most three times as long.
// Usage: cli_start_bench [ROUNDS] [PARAMETER_FILE]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double ms;
  long peakKb;
};

// One run of the program with its output thrown away.
Sample Launch(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Compare(const char* what, const char* plainName, const std::vector<std::string>& plain,
             const char* windowName, const std::vector<std::string>& window, int rounds) {
  Launch(plain);  // warm-up: the files in the page cache
  Launch(window);
  std::vector<double> plainMs, windowMs, ratios, plainKb, windowKb;
  for (int i = 0; i < rounds; ++i) {
    Sample a{}, b{};
    if (i % 2 == 0) {
      a = Launch(plain);
      b = Launch(window);
    } else {
      b = Launch(window);
      a = Launch(plain);
    }
    plainMs.push_back(a.ms);
    windowMs.push_back(b.ms);
    ratios.push_back(a.ms / b.ms);
    plainKb.push_back(static_cast<double>(a.peakKb));
    windowKb.push_back(static_cast<double>(b.peakKb));
  }
  std::printf("%-10s %s %8.2f ms %7.0f KiB | %s %8.2f ms %7.0f KiB | ratio %.3f\n", what, plainName,
              Median(plainMs), Median(plainKb), windowName, Median(windowMs), Median(windowKb),
              Median(ratios));
}

}  // namespace

int main(int argc, char* argv[]) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
  Compare("--version", "uc3909", {UC3909_PLAIN, "--version"}, "uc3909-design",
          {UC3909_DESIGN, "--version"}, rounds);
  if (argc > 2) {
    Compare("json", "uc3909", {UC3909_PLAIN, "--report", argv[2], "--format", "json"},
            "uc3909-design", {UC3909_DESIGN, "--report", argv[2], "--format", "json"}, rounds);
    char dir[] = "/tmp/cli_start_bench.XXXXXX";
    if (mkdtemp(dir) == nullptr) {
      std::fprintf(stderr, "cannot make a folder for the reports\n");
      return 1;
    }
    const std::string pdf = std::string(dir) + "/report.pdf";
    const std::string json = std::string(dir) + "/report.json";
    Compare("pdf/json", "pdf",
            {UC3909_DESIGN, "--report", argv[2], "--format", "pdf", "--output", pdf}, "json",
            {UC3909_DESIGN, "--report", argv[2], "--format", "json", "--output", json}, rounds);
    std::remove(pdf.c_str());
    std::remove(json.c_str());
    rmdir(dir);
  }
  return 0;
}
