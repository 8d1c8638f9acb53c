#pragma once

// Small helpers for tests that read and write real files: whole-file reads
// and writes without Qt, a folder's listing, and a forked child that may
// change its mounts, limits and identity without touching the test process.

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testfiles {

namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool Spit(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

// The names in `dir`, sorted.
inline std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ",") + n;
  return s;
}

inline QString Q(const fs::path& path) {
  return QString::fromStdU16String(path.u16string());  // Windows' paths are UTF-16
}

// A pipe that nobody writes to, so that a read of it would wait for ever:
// a FIFO at `fifo`, or on Windows a named pipe whose server never writes.
class PipeWithoutWriter {
 public:
  explicit PipeWithoutWriter([[maybe_unused]] const fs::path& fifo) {
#ifdef _WIN32
    static int count = 0;
    path_ = "\\\\.\\pipe\\uc3909-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++count);
    server_ = CreateNamedPipeW(path_.wstring().c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1,
                               4096, 4096, 0, nullptr);
    ok_ = server_ != INVALID_HANDLE_VALUE;
#else
    path_ = fifo;
    ok_ = mkfifo(fifo.c_str(), 0600) == 0;
#endif
  }
  ~PipeWithoutWriter() {
#ifdef _WIN32
    if (ok_) CloseHandle(server_);
#endif
  }
  PipeWithoutWriter(const PipeWithoutWriter&) = delete;
  PipeWithoutWriter& operator=(const PipeWithoutWriter&) = delete;
  bool ok() const {
    return ok_;
  }
  const fs::path& path() const {
    return path_;
  }

 private:
  fs::path path_;
  bool ok_ = false;
#ifdef _WIN32
  HANDLE server_ = INVALID_HANDLE_VALUE;
#endif
};

// A test with a fresh folder of its own, removed afterwards.
class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  fs::path Path(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }

  QTemporaryDir dir_;
};

#ifndef _WIN32
// Runs `body` in a forked child and returns what it reports, as key=value
// lines; "error" is set when the child died. The child uses no test macros.
inline std::map<std::string, std::string> InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {{"error", "pipe failed"}};
  const pid_t pid = fork();
  if (pid < 0) return {{"error", "fork failed"}};
  if (pid == 0) {
    close(fds[0]);
    const std::string report = body();
    std::size_t done = 0;
    while (done < report.size()) {
      const ssize_t n = write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::map<std::string, std::string> report;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report["error"] = "child died";
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) report[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return report;
}
#endif

}  // namespace testfiles
