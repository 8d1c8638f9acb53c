#include "paramfile/param_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/design_state.h"

namespace paramfile {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- helpers

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Spit(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

QString Q(const fs::path& path) {
  return QString::fromStdU16String(path.u16string());
}

// A design as it stands after "反推": inputs and results both set.
engine::DesignState SavedDesign() {
  engine::DesignState s;
  s.perVch = 86.0f;
  s.perItc = 0.5f;
  s.pVRALV = 24;
  s.pVRALAH = 48;
  s.pROVC1 = 10.0f;
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pRP = 4.7f;
  s.pVch = 20.64f;
  s.pRS1 = 123.0f;
  s.perFVch = 85.9f;
  return s;
}

// The file SavedDesign() must produce, written out by hand.
const std::string kSavedText =
    "86\r\n125\r\n117\r\n0.5\r\n2\r\n20\r\n24\r\n48\r\n10\r\n11.5\r\n0.1\r\n4.7\r\n";

// What an earlier save left behind; a failed save must not touch it.
const std::string kOldText =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n1\r\n2\r\n3\r\n4\r\n";

const std::string kTypicalText =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n30\r\n";

bool SameRecord(const engine::DesignState& a, const engine::DesignState& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---------------------------------------------------------------- import

class ImportFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  fs::path Path(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }

  QTemporaryDir dir_;
};

TEST_F(ImportFileTest, ReadsStoresAndRecomputes) {
  const fs::path path = Path("design.txt");
  ASSERT_TRUE(Spit(path, kTypicalText));
  engine::DesignState record;
  record.pRS1 = 9.0f;
  const ImportResult r = ImportFile(Q(path), record);
  ASSERT_TRUE(r.ok()) << r.error.detail;
  EXPECT_EQ(record.pVRALAH, 12);
  EXPECT_EQ(record.perItc, 0.4f);
  EXPECT_EQ(record.pItc, 48.0f);
  EXPECT_EQ(record.pRP, 30.0f);
  EXPECT_EQ(record.pRS1, 9.0f);
  // Every input back on screen, in the order the window refreshes them.
  // clang-format off
  const engine::DisplayUpdates shown{
    {"VchInitVal", "10.2"},  {"VchInitPer", "85"},  {"VfInitVal", "14.0"},   {"VfInitPer", "117"},
    {"VocInitVal", "15.0"},  {"VocInitPer", "125"}, {"IoctInitVal", "0.24"}, {"IoctInitPer", "2"},
    {"ItcInitVal", "48"},    {"ItcInitPer", "0.4"}, {"IbulkInitVal", "2.40"}, {"IbulkInitPer", "20"},
    {"VBatParaCom", "12"},   {"AHBatParaCom", "12"}, {"RSETVal", "11.5"},    {"ROVC1Val", "10"},
    {"RSVal", "0.1"},        {"RPVal", "30"}};
  // clang-format on
  EXPECT_EQ(r.updates, shown);
}

struct ImportRefusal {
  const char* name;
  std::string bytes;
  ErrorKind kind;
  int line;
};

class ImportRefuses : public ImportFileTest, public testing::WithParamInterface<ImportRefusal> {};

TEST_P(ImportRefuses, NamesTheLineAndChangesNothing) {
  const ImportRefusal& c = GetParam();
  const fs::path path = Path("design.txt");
  ASSERT_TRUE(Spit(path, c.bytes));
  engine::DesignState record = SavedDesign();
  const ImportResult r = ImportFile(Q(path), record);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.kind, c.kind) << r.error.detail;
  EXPECT_EQ(r.error.line, c.line) << r.error.detail;
  EXPECT_TRUE(r.updates.empty());
  EXPECT_TRUE(SameRecord(record, SavedDesign()));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Valid twelve lines padded with blanks after the first number to `size` bytes.
std::string PaddedTo(std::size_t size) {
  return Replace(kTypicalText, "85\r\n",
                 "85" + std::string(size - kTypicalText.size(), ' ') + "\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefuses,
    testing::Values(
        ImportRefusal{"EmptyFile",             "",                                                       ErrorKind::BadLine,          1},
        ImportRefusal{"MissingLastLine",       Replace(kTypicalText, "30\r\n", ""),                      ErrorKind::BadLine,          12},
        ImportRefusal{"EmptyThirteenthLine",   kTypicalText + "\r\n",                                    ErrorKind::TooManyLines,     13},
        ImportRefusal{"BlankLine",             Replace(kTypicalText, "2\r\n20", "  \r\n20"),             ErrorKind::BadLine,          5},
        ImportRefusal{"NotANumber",            Replace(kTypicalText, "117", "1l7"),                      ErrorKind::BadLine,          3},
        ImportRefusal{"CapacityFortyThousand", Replace(kTypicalText, "12\r\n12\r\n", "12\r\n40000\r\n"), ErrorKind::OutOfRange,       8},
        ImportRefusal{"ResistorTooLarge",      Replace(kTypicalText, "30\r\n", std::string(40, '9')),    ErrorKind::OutOfRange,       12},
        ImportRefusal{"SetpointTooLarge",      Replace(Replace(kTypicalText, "125", "300000000000000000000000000000000000000"),
                                                       "12\r\n12\r\n", "200\r\n12\r\n"),                 ErrorKind::SetpointOverflow, 0},
        ImportRefusal{"OneByteOverTheCap",     PaddedTo(64 * 1024 + 1),                                  ErrorKind::TooLarge,         0}),
    [](const testing::TestParamInfo<ImportRefusal>& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(ImportFileTest, AcceptsAFileOfExactlyTheCap) {
  const fs::path path = Path("padded.txt");
  ASSERT_TRUE(Spit(path, PaddedTo(64 * 1024)));
  ASSERT_EQ(fs::file_size(path), 65536u);
  engine::DesignState record;
  const ImportResult r = ImportFile(Q(path), record);
  ASSERT_TRUE(r.ok()) << r.error.detail;
  EXPECT_EQ(record.perVch, 85.0f);
}

struct UnreadablePath {
  const char* name;
  const char* path;  // relative to the test folder unless absolute
  ErrorKind kind;
};

class ImportUnreadable : public ImportFileTest,
                         public testing::WithParamInterface<UnreadablePath> {};

TEST_P(ImportUnreadable, RefusesWithoutReadingItAll) {
  const UnreadablePath& c = GetParam();
  fs::create_directory(Path("folder"));
#ifndef _WIN32
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
#endif
  const fs::path path = c.path[0] == '/' ? fs::path(c.path) : Path(c.path);
  engine::DesignState record;
  const ImportResult r = ImportFile(Q(path), record);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.kind, c.kind) << r.error.detail;
}

const UnreadablePath kUnreadable[] = {
    {"Missing", "missing.txt", ErrorKind::Open},
    {"Folder", "folder", ErrorKind::NotRegular},
#ifndef _WIN32
    // Endless: a device is refused before a byte of it is read.
    {"EndlessDevice", "/dev/zero", ErrorKind::NotRegular},
    // No writer: an ordinary open would wait for one for ever.
    {"FifoWithoutWriter", "fifo", ErrorKind::NotRegular},
#endif
};

INSTANTIATE_TEST_SUITE_P(Paths, ImportUnreadable, testing::ValuesIn(kUnreadable),
                         [](const testing::TestParamInfo<UnreadablePath>& row) {
                           return std::string(row.param.name);
                         });

// ---------------------------------------------------------------- save

class SaveFileTest : public ImportFileTest {};

TEST_F(SaveFileTest, WritesTheInputsAndImportsThemBack) {
  const fs::path path = Path("design.txt");
  ASSERT_EQ(SaveFile(Q(path), SavedDesign()).kind, ErrorKind::None);
  EXPECT_EQ(Slurp(path), kSavedText);
  EXPECT_EQ(Listing(path.parent_path()), std::vector<std::string>{"design.txt"});

  engine::DesignState record;
  const ImportResult r = ImportFile(Q(path), record);
  ASSERT_TRUE(r.ok()) << r.error.detail;
  EXPECT_EQ(FromState(record), FromState(SavedDesign()));
}

TEST_F(SaveFileTest, ReplacesALongerFileWhole) {
  const fs::path path = Path("design.txt");
  ASSERT_TRUE(Spit(path, std::string(5000, 'x')));
  ASSERT_EQ(SaveFile(Q(path), SavedDesign()).kind, ErrorKind::None);
  EXPECT_EQ(Slurp(path), kSavedText);
}

// A failed save must leave the old file byte for byte and no temporary file
// beside it. Each failure below is a real one from the operating system.
class FailedSave : public SaveFileTest {
 protected:
  void ExpectNothingTouched(const std::vector<std::string>& listing) const {
    EXPECT_EQ(Slurp(Path("design.txt")), kOldText);
    EXPECT_EQ(Listing(Path("")), listing);
  }
};

TEST_F(FailedSave, FolderMissing) {
  ASSERT_TRUE(Spit(Path("design.txt"), kOldText));
  const Error e = SaveFile(Q(Path("missing") / "design.txt"), SavedDesign());
  EXPECT_EQ(e.kind, ErrorKind::Write) << e.detail;
  EXPECT_EQ(e.cause, Cause::FolderMissing) << e.detail;
  ExpectNothingTouched({"design.txt"});
}

TEST_F(FailedSave, PathIsAFolder) {
  ASSERT_TRUE(Spit(Path("design.txt"), kOldText));
  fs::create_directory(Path("sub"));
  ASSERT_TRUE(Spit(Path("sub") / "keep.txt", kOldText));
  const Error e = SaveFile(Q(Path("sub")), SavedDesign());
  EXPECT_EQ(e.kind, ErrorKind::Write) << e.detail;
  ExpectNothingTouched({"design.txt", "sub"});
  EXPECT_EQ(Listing(Path("sub")), std::vector<std::string>{"keep.txt"});
}

TEST_F(FailedSave, ValueWithoutAText) {
  ASSERT_TRUE(Spit(Path("design.txt"), kOldText));
  engine::DesignState state = SavedDesign();
  state.pRS = std::numeric_limits<float>::infinity();
  const Error e = SaveFile(Q(Path("design.txt")), state);
  EXPECT_EQ(e.kind, ErrorKind::OutOfRange);
  EXPECT_EQ(e.line, 11);
  ExpectNothingTouched({"design.txt"});
}

#ifndef _WIN32
// Runs `body` in a forked child and returns what it reports, as key=value
// lines. The child may change its mounts and limits without touching this
// process; it uses no test macros.
std::map<std::string, std::string> InChild(const std::function<std::string()>& body) {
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

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ",") + n;
  return s;
}

// The common part of the two child tests: an old file, a save that must fail,
// what it left behind, then the same save once the cause is removed, to show
// that nothing else was in the way.
std::string SaveAndReport(const fs::path& dir, const std::function<bool()>& cause,
                          const std::function<void()>& removeCause) {
  std::ostringstream out;
  const fs::path path = dir / "design.txt";
  if (!Spit(path, kOldText)) return "error=cannot write the old file\n";
  if (!cause()) return "error=cannot set up the failure\n";
  const Error failed = SaveFile(Q(path), SavedDesign());
  out << "kind=" << static_cast<int>(failed.kind) << "\n"
      << "detail=" << failed.detail << "\n"
      << "cause=" << static_cast<int>(failed.cause) << "\n"
      << "intact=" << (Slurp(path) == kOldText) << "\n";
  std::vector<std::string> names = Listing(dir);
  names.erase(std::remove(names.begin(), names.end(), "filler"), names.end());
  out << "listing=" << Join(names) << "\n";
  removeCause();
  const Error retried = SaveFile(Q(path), SavedDesign());
  out << "retry=" << static_cast<int>(retried.kind) << "\n"
      << "saved=" << (Slurp(path) == kSavedText) << "\n";
  return out.str();
}

void ExpectFailedThenSaved(const std::map<std::string, std::string>& r, Cause cause) {
  ASSERT_EQ(r.count("error"), 0u) << r.at("error");
  EXPECT_EQ(r.at("kind"), std::to_string(static_cast<int>(ErrorKind::Write))) << r.at("detail");
  EXPECT_EQ(r.at("cause"), std::to_string(static_cast<int>(cause))) << r.at("detail");
  EXPECT_EQ(r.at("intact"), "1") << "the old file was changed";
  EXPECT_EQ(r.at("listing"), "design.txt") << "a temporary file was left behind";
  EXPECT_EQ(r.at("retry"), std::to_string(static_cast<int>(ErrorKind::None)));
  EXPECT_EQ(r.at("saved"), "1");
  std::cout << "failed save reported: " << r.at("detail") << "\n";
}

// A tiny tmpfs, filled to the last byte, mounted over the test folder in a
// mount namespace of the child's own, so nothing outside the child sees it.
TEST_F(FailedSave, DiskFull) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  const fs::path dir = Path("");
  const auto r = InChild([&dir]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0)
      return std::string("skip=unshare: ") + std::strerror(errno) + "\n";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("skip=private mounts: ") + std::strerror(errno) + "\n";
    }
    if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
      return std::string("skip=mount tmpfs: ") + std::strerror(errno) + "\n";
    }
    const fs::path filler = dir / "filler";
    const std::string report = SaveAndReport(
        dir,
        [&filler] {
          std::FILE* f = std::fopen(filler.c_str(), "wb");
          if (!f) return false;
          std::setvbuf(f, nullptr, _IONBF, 0);
          const std::string block(4096, 'f');
          while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
          }
          while (std::fputc('f', f) != EOF) {  // the last bytes of a partly used page
          }
          const bool full = errno == ENOSPC;
          std::fclose(f);
          return full;
        },
        [&filler] { fs::remove(filler); });
    umount2(dir.c_str(), MNT_DETACH);
    return report;
  });
  if (r.count("skip")) {
    // Not permitted (a container), or no mount of its own to make private (a
    // chroot, where a tmpfs could leak out to the host's mounts): the machine
    // cannot give this test a filesystem of its own.
    const std::string& why = r.at("skip");
    if (why.find("Operation not permitted") != std::string::npos ||
        why.rfind("private mounts: Invalid argument", 0) == 0) {
      GTEST_SKIP() << why;
    }
    FAIL() << why;
  }
  ExpectFailedThenSaved(r, Cause::DiskFull);
}

// The file-size limit that `ulimit -f` sets, with SIGXFSZ ignored so that the
// write fails with EFBIG instead of killing the process.
TEST_F(FailedSave, FileSizeLimit) {
  const fs::path dir = Path("");
  const auto r = InChild([&dir]() -> std::string {
    std::signal(SIGXFSZ, SIG_IGN);
    return SaveAndReport(
        dir,
        [] {
          const rlimit limit{16, RLIM_INFINITY};  // fewer bytes than any parameter file
          return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [] {
          const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
          setrlimit(RLIMIT_FSIZE, &limit);
        });
  });
  ExpectFailedThenSaved(r, Cause::FileTooLarge);
}

// A folder the saving user may not write in. Root may write anywhere, so as
// root the child saves with the effective identity of an unprivileged user.
TEST_F(FailedSave, ReadOnlyFolder) {
  const fs::path dir = Path("");
  const auto r = InChild([&dir]() -> std::string {
    const bool root = geteuid() == 0;
    return SaveAndReport(
        dir,
        [&dir, root] {
          if (!root) return chmod(dir.c_str(), 0555) == 0;
          return chmod(dir.c_str(), 0755) == 0 && seteuid(65534) == 0;
        },
        [&dir, root] {
          if (root) (void)seteuid(0);
          chmod(dir.c_str(), 0700);
        });
  });
  ExpectFailedThenSaved(r, Cause::NoPermission);
}

// Over a file the user may not write, in a folder they may: QSaveFile could
// rename over it, but a file made read-only is meant to stay as it is.
TEST_F(FailedSave, ReadOnlyFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  ASSERT_TRUE(Spit(Path("design.txt"), kOldText));
  ASSERT_EQ(chmod(Path("design.txt").c_str(), 0444), 0);
  const Error e = SaveFile(Q(Path("design.txt")), SavedDesign());
  EXPECT_EQ(e.kind, ErrorKind::Write) << e.detail;
  EXPECT_EQ(e.cause, Cause::NoPermission) << e.detail;
  ExpectNothingTouched({"design.txt"});
}
#endif  // the failures above are made with POSIX calls

}  // namespace
}  // namespace paramfile
