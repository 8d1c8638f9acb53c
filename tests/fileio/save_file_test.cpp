#include "fileio/save_file.h"
#include "fileio/reason_text.h"
#include "fileio/safe_write.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/fileio/files.h"

namespace fileio {
namespace {

using namespace testfiles;

const std::string kOld = "old design\r\n";
const std::string kNew =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n30\r\n";

Error Save(const fs::path& path, const std::string& bytes = kNew) {
  return WriteSafely(Q(path), QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

class WriteSafelyTest : public TempFolderTest {};

TEST_F(WriteSafelyTest, WritesANewFileAndNothingBesideIt) {
  const Error e = Save(Path("design.txt"));
  ASSERT_FALSE(e) << e.detail;
  EXPECT_EQ(Slurp(Path("design.txt")), kNew);
  EXPECT_EQ(Listing(Path("")), std::vector<std::string>{"design.txt"});
}

TEST_F(WriteSafelyTest, ReplacesALongerFileWhole) {
  ASSERT_TRUE(Spit(Path("design.txt"), std::string(5000, 'x')));
  ASSERT_FALSE(Save(Path("design.txt")));
  EXPECT_EQ(Slurp(Path("design.txt")), kNew);
  ASSERT_FALSE(Save(Path("design.txt"), ""));
  EXPECT_EQ(fs::file_size(Path("design.txt")), 0u);
}

// A failed save leaves what stood at the path byte for byte, and no
// temporary file beside it; `existed` tells whether a file stood there.
struct Refusal {
  const char* name;
  const char* path;  // relative to the test folder unless absolute
  Cause cause;
  bool existed;
};

class WriteRefused : public WriteSafelyTest, public testing::WithParamInterface<Refusal> {};

TEST_P(WriteRefused, TellsWhyAndTouchesNothing) {
  const Refusal& c = GetParam();
  ASSERT_TRUE(Spit(Path("design.txt"), kOld));
  fs::create_directory(Path("sub"));
  ASSERT_TRUE(Spit(Path("sub") / "keep.txt", kOld));
  const fs::path path = c.path[0] == '/' ? fs::path(c.path) : Path(c.path);
  const Error e = Save(path);
  EXPECT_EQ(e.kind, ErrorKind::Write) << e.detail;
  EXPECT_EQ(e.cause, c.cause) << e.detail;
  EXPECT_EQ(e.existed, c.existed) << e.detail;
  EXPECT_FALSE(e.detail.empty());
  EXPECT_EQ(Slurp(Path("design.txt")), kOld);
  EXPECT_EQ(Listing(Path("")), (std::vector<std::string>{"design.txt", "sub"}));
  EXPECT_EQ(Listing(Path("sub")), std::vector<std::string>{"keep.txt"});
}

// clang-format off
const Refusal kRefusals[] = {
    {"FolderMissing", "missing/design.txt",    Cause::Missing,     false},
    {"UnderAFile",    "design.txt/design.txt", Cause::Missing,     false},
#ifndef _WIN32
    // The folder is there, but the kernel makes no files in it, and says
    // so with ENOENT here and EACCES there, even to root.
    {"ProcFolder",    "/proc/x.txt",           Cause::NoFilesHere, false},
    {"ProcSysFolder", "/proc/sys/x.txt",       Cause::NoFilesHere, false},
    {"SysFolder",     "/sys/x.txt",            Cause::NoFilesHere, false},
#endif
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, WriteRefused, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& row) {
                           return std::string(row.param.name);
                         });

// Whatever stands at the path and is no regular file is refused before
// anything is made: the rename would put a file in its place.
TEST_F(WriteSafelyTest, RefusesWhatIsNoRegularFile) {
  fs::create_directory(Path("folder"));
  std::vector<std::string> targets{"folder"};
#ifndef _WIN32
  ASSERT_EQ(mkfifo(Path("report.pdf").c_str(), 0600), 0);
  fs::create_symlink(Path("report.pdf"), Path("link.pdf"));
  targets.insert(targets.end(), {"report.pdf", "link.pdf"});
#endif
  const std::vector<std::string> before = Listing(Path(""));
  for (const std::string& target : targets) {
    const Error e = Save(Path(target.c_str()));
    EXPECT_EQ(e.kind, ErrorKind::NotRegular) << target;
    EXPECT_EQ(ReasonText(e), "不是普通文件") << target;
    EXPECT_EQ(SaveFailedMessage(e), "注意：无法保存到该文件") << target;
  }
  EXPECT_EQ(Listing(Path("")), before);
#ifndef _WIN32
  EXPECT_TRUE(fs::is_fifo(Path("report.pdf")));
#endif
}

#ifndef _WIN32  // the window's save there is Qt's, with Qt's temporary names
// A name the folder can hold is saved and replaced, however close to the
// limit: the temporary file's name is cut to fit beside it. One byte more
// is a name the file system refuses.
TEST_F(WriteSafelyTest, NamesUpToTheLimit) {
  const std::string longest = std::string(251, 'n') + ".txt";
  ASSERT_EQ(longest.size(), kMaxNameBytes);
  EXPECT_FALSE(Save(Path(longest.c_str()), kOld));
  EXPECT_FALSE(Save(Path(longest.c_str())));
  EXPECT_EQ(Slurp(Path(longest.c_str())), kNew);
  // Cut within a Chinese character, the temporary name would not be UTF-8.
  const std::string chinese = std::string(1, 'n') + [] {
    std::string s;
    for (int i = 0; i < 84; ++i) s += "设";
    return s;
  }() + "x";
  ASSERT_EQ(chinese.size(), 254u);
  EXPECT_FALSE(Save(Path(chinese.c_str())));
  EXPECT_FALSE(Save(Path(chinese.c_str())));
  const Error tooLong = Save(Path((longest + "x").c_str()));
  EXPECT_EQ(tooLong.kind, ErrorKind::Write);
  EXPECT_EQ(ReasonText(tooLong), "文件名过长");
  EXPECT_EQ(Listing(Path("")), (std::vector<std::string>{longest, chinese}));
}
#endif

#ifndef _WIN32  // the failures below are made with POSIX calls in a forked child
// The common part of the child tests: an old file, a save that must fail,
// what it left behind, then the same save once the cause is removed, to show
// that nothing else was in the way. Names in `ignored` are the set-up's own.
std::string SaveAndReport(const fs::path& dir, const std::function<bool()>& cause,
                          const std::function<void()>& removeCause,
                          const std::vector<std::string>& ignored = {}) {
  std::ostringstream out;
  const fs::path path = dir / "design.txt";
  if (!Spit(path, kOld)) return "error=cannot write the old file\n";
  if (!cause())
    return std::string("error=cannot set up the failure: ") + std::strerror(errno) + "\n";
  const std::string before = Slurp(path);
  const Error failed = Save(path);
  out << "kind=" << static_cast<int>(failed.kind) << "\n"
      << "detail=" << failed.detail << "\n"
      << "cause=" << static_cast<int>(failed.cause) << "\n"
      << "existed=" << failed.existed << "\n"
      << "intact=" << (Slurp(path) == before) << "\n";
  std::vector<std::string> names = Listing(dir);
  for (const std::string& name : ignored) std::erase(names, name);
  out << "listing=" << Join(names) << "\n";
  removeCause();
  const Error retried = Save(path);
  out << "retry=" << static_cast<int>(retried.kind) << "\n"
      << "saved=" << (Slurp(path) == kNew) << "\n";
  return out.str();
}

void ExpectFailedThenSaved(const std::map<std::string, std::string>& r, Cause cause) {
  ASSERT_EQ(r.count("error"), 0u) << r.at("error");
  EXPECT_EQ(r.at("kind"), std::to_string(static_cast<int>(ErrorKind::Write))) << r.at("detail");
  EXPECT_EQ(r.at("cause"), std::to_string(static_cast<int>(cause))) << r.at("detail");
  EXPECT_EQ(r.at("existed"), "1");
  EXPECT_EQ(r.at("intact"), "1") << "the old file was changed";
  EXPECT_EQ(r.at("listing"), "design.txt") << "a temporary file was left behind";
  EXPECT_EQ(r.at("retry"), std::to_string(static_cast<int>(ErrorKind::None)));
  EXPECT_EQ(r.at("saved"), "1");
  std::cout << "failed save reported: " << r.at("detail") << "\n";
}

// Mounts need a mount namespace of the child's own, with its mounts private,
// so nothing outside the child sees them. Returns why not, or empty.
std::string OwnMounts() {
  if (unshare(CLONE_NEWNS) != 0) return std::string("skip=unshare: ") + std::strerror(errno) + "\n";
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("skip=private mounts: ") + std::strerror(errno) + "\n";
  }
  return {};
}

// Not permitted (a container), or no mount of its own to make private (a
// chroot, where a mount could leak out to the host's): the machine cannot give
// the test mounts of its own. Any other refusal is a failure.
bool SkippedForMounts(const std::map<std::string, std::string>& r) {
  if (!r.count("skip")) return false;
  const std::string& why = r.at("skip");
  if (why.find("Operation not permitted") != std::string::npos ||
      why.rfind("private mounts: Invalid argument", 0) == 0) {
    return true;
  }
  ADD_FAILURE() << why;
  return true;
}

// A tiny tmpfs, filled to the last byte, mounted over the test folder.
TEST_F(WriteSafelyTest, DiskFull) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  const fs::path dir = Path("");
  const auto r = InChild([&dir]() -> std::string {
    if (std::string why = OwnMounts(); !why.empty()) return why;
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
        [&filler] { fs::remove(filler); }, {"filler"});
    umount2(dir.c_str(), MNT_DETACH);
    return report;
  });
  if (SkippedForMounts(r)) GTEST_SKIP() << r.at("skip");
  ExpectFailedThenSaved(r, Cause::DiskFull);
}

// The target is a mount point (a file bind-mounted over it, as a container
// mounts its configuration): everything succeeds but the final rename, which
// fails with EBUSY, and that must be told too.
TEST_F(WriteSafelyTest, TargetIsAMountPoint) {
  if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  const fs::path dir = Path("");
  const auto r = InChild([&dir]() -> std::string {
    if (std::string why = OwnMounts(); !why.empty()) return why;
    const fs::path source = dir / "mounted";
    const fs::path target = dir / "design.txt";
    return SaveAndReport(
        dir,
        [&source, &target] {
          return Spit(source, kOld) &&
                 mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
        },
        [&target] { umount2(target.c_str(), MNT_DETACH); }, {"mounted"});
  });
  if (SkippedForMounts(r)) GTEST_SKIP() << r.at("skip");
  ExpectFailedThenSaved(r, Cause::Busy);
}

// The file-size limit that `ulimit -f` sets, with SIGXFSZ ignored so that the
// write fails with EFBIG instead of killing the process.
TEST_F(WriteSafelyTest, FileSizeLimit) {
  const fs::path dir = Path("");
  const auto r = InChild([&dir]() -> std::string {
    std::signal(SIGXFSZ, SIG_IGN);
    return SaveAndReport(
        dir,
        [] {
          const rlimit limit{16, RLIM_INFINITY};  // fewer bytes than the file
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
TEST_F(WriteSafelyTest, ReadOnlyFolder) {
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
          // Tried whatever the outcome: the child ends right after.
          [[maybe_unused]] const bool restored = !root || seteuid(0) == 0;
          chmod(dir.c_str(), 0700);
        });
  });
  ExpectFailedThenSaved(r, Cause::NoPermission);
}

// Over a file the user may not write, in a folder they may: QSaveFile could
// rename over it, but a file made read-only is meant to stay as it is. As
// root the child saves as an unprivileged user, in a folder open to all; the
// real identity changes too, since Qt asks access(), which goes by it.
TEST_F(WriteSafelyTest, ReadOnlyFile) {
  const fs::path dir = Path("");
  const fs::path path = Path("design.txt");
  const auto r = InChild([&dir, &path]() -> std::string {
    const bool root = geteuid() == 0;
    return SaveAndReport(
        dir,
        [&dir, &path, root] {
          if (chmod(path.c_str(), 0444) != 0) return false;
          return !root || (chmod(dir.c_str(), 0777) == 0 && setresuid(65534, 65534, 0) == 0);
        },
        [&dir, &path, root] {
          [[maybe_unused]] const bool restored = !root || setresuid(0, 0, 0) == 0;
          chmod(dir.c_str(), 0700);
          chmod(path.c_str(), 0644);
        });
  });
  ExpectFailedThenSaved(r, Cause::NoPermission);
}

#endif

}  // namespace
}  // namespace fileio
