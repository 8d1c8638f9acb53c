#include "fileio/read_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>

#include "tests/fileio/files.h"

namespace fileio {
namespace {

using namespace testfiles;

class ReadCappedTest : public TempFolderTest {};

TEST_F(ReadCappedTest, ReadsEveryByteAsItIs) {
  const std::string bytes("a\r\nb\rc\n\0\xff end", 14);
  ASSERT_TRUE(Spit(Path("f"), bytes));
  const ReadResult r = ReadCapped(Q(Path("f")), 64);
  ASSERT_FALSE(r.error) << r.error.detail;
  EXPECT_EQ(r.bytes.toStdString(), bytes);
}

struct CapCase {
  const char* name;
  std::size_t size;
  qint64 cap;
  ErrorKind kind;
};

class ReadCap : public ReadCappedTest, public testing::WithParamInterface<CapCase> {};

TEST_P(ReadCap, RefusesOnlyPastTheCap) {
  const CapCase& c = GetParam();
  ASSERT_TRUE(Spit(Path("f"), std::string(c.size, 'x')));
  const ReadResult r = ReadCapped(Q(Path("f")), c.cap);
  EXPECT_EQ(r.error.kind, c.kind) << r.error.detail;
  if (c.kind == ErrorKind::None) {
    EXPECT_EQ(r.bytes.size(), static_cast<qsizetype>(c.size));
  } else {
    EXPECT_TRUE(r.bytes.isEmpty());
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sizes, ReadCap,
    testing::Values(
        CapCase{"Empty",           0,  16, ErrorKind::None},
        CapCase{"OneUnderTheCap",  15, 16, ErrorKind::None},
        CapCase{"ExactlyTheCap",   16, 16, ErrorKind::None},
        CapCase{"OneOverTheCap",   17, 16, ErrorKind::TooLarge},
        CapCase{"EmptyUnderNoCap", 0,  0,  ErrorKind::None},
        CapCase{"OneByteNoCap",    1,  0,  ErrorKind::TooLarge}),
    [](const testing::TestParamInfo<CapCase>& row) { return std::string(row.param.name); });
// clang-format on

// A device already open (standard input, a pipe) has no size to tell: only
// the read itself can find it past the cap.
TEST_P(ReadCap, FromAnOpenDeviceToo) {
  const CapCase& c = GetParam();
  QByteArray bytes(static_cast<qsizetype>(c.size), 'x');
  QBuffer device(&bytes);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  const ReadResult r = ReadCapped(device, c.cap);
  EXPECT_EQ(r.error.kind, c.kind) << r.error.detail;
  EXPECT_EQ(r.bytes, c.kind == ErrorKind::None ? bytes : QByteArray());
}

TEST(ReadCappedDevice, NotOpenForReading) {
  QBuffer device;
  const ReadResult r = ReadCapped(device, 16);
  EXPECT_EQ(r.error.kind, ErrorKind::Read);
  EXPECT_TRUE(r.bytes.isEmpty());
}

#ifndef _WIN32
// A regular file that says it is empty and yet holds more: the read itself
// must stop past the cap, not trust the size.
TEST_F(ReadCappedTest, StopsPastTheCapWhenTheSizeSaysNothing) {
  struct stat info {};
  ASSERT_EQ(stat("/proc/self/status", &info), 0);
  ASSERT_TRUE(S_ISREG(info.st_mode));
  ASSERT_EQ(info.st_size, 0);
  const ReadResult small = ReadCapped(QStringLiteral("/proc/self/status"), 16);
  EXPECT_EQ(small.error.kind, ErrorKind::TooLarge) << small.bytes.size();
  const ReadResult whole = ReadCapped(QStringLiteral("/proc/self/status"), 1 << 20);
  ASSERT_FALSE(whole.error) << whole.error.detail;
  EXPECT_TRUE(whole.bytes.startsWith("Name:")) << whole.bytes.left(40).toStdString();
}
#endif

struct UnreadablePath {
  const char* name;
  const char* path;  // relative to the test folder unless absolute
  ErrorKind kind;
  Cause cause;
};

class ReadUnreadable : public ReadCappedTest, public testing::WithParamInterface<UnreadablePath> {};

TEST_P(ReadUnreadable, RefusesWithoutReadingIt) {
  const UnreadablePath& c = GetParam();
  fs::create_directory(Path("folder"));
  ASSERT_TRUE(Spit(Path("file"), "x"));
  const PipeWithoutWriter fifo(Path("fifo"));
  ASSERT_TRUE(fifo.ok());
  const std::string_view name = c.path;
  const fs::path path = name == "fifo"                           ? fifo.path()
                        : name.starts_with('/') || name == "NUL" ? fs::path(c.path)
                                                                 : Path(c.path);
  const ReadResult r = ReadCapped(Q(path), 1024);
  EXPECT_EQ(r.error.kind, c.kind) << r.error.detail;
  EXPECT_EQ(r.error.cause, c.cause) << r.error.detail;
  EXPECT_FALSE(r.error.detail.empty());
  EXPECT_TRUE(r.bytes.isEmpty());
}

// clang-format off
const UnreadablePath kUnreadable[] = {
    {"Missing",           "missing.txt",   ErrorKind::Read,       Cause::Missing},
    {"FolderMissing",     "none/file.txt", ErrorKind::Read,       Cause::Missing},
    {"UnderAFile",        "file/file.txt", ErrorKind::Read,       Cause::Missing},
    {"Folder",            "folder",        ErrorKind::NotRegular, Cause::Other},
    // Endless: a device is refused before a byte of it is read.
#ifdef _WIN32
    {"EndlessDevice",     "NUL",           ErrorKind::NotRegular, Cause::Other},
#else
    {"EndlessDevice",     "/dev/zero",     ErrorKind::NotRegular, Cause::Other},
#endif
    // No writer: a read would wait for one for ever.
    {"FifoWithoutWriter", "fifo",          ErrorKind::NotRegular, Cause::Other},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, ReadUnreadable, testing::ValuesIn(kUnreadable),
                         [](const testing::TestParamInfo<UnreadablePath>& row) {
                           return std::string(row.param.name);
                         });

#ifndef _WIN32
// A file the reading user may not read. Root reads anything, so as root the
// child reads with the effective identity of an unprivileged user.
TEST_F(ReadCappedTest, FileWithoutReadPermission) {
  const fs::path path = Path("secret.txt");
  ASSERT_TRUE(Spit(path, "x"));
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
  const auto r = InChild([&path]() -> std::string {
    if (geteuid() == 0 ? seteuid(65534) != 0 : chmod(path.c_str(), 0) != 0) {
      return "error=cannot drop the permission\n";
    }
    const ReadResult read = ReadCapped(Q(path), 1024);
    return "kind=" + std::to_string(static_cast<int>(read.error.kind)) +
           "\ncause=" + std::to_string(static_cast<int>(read.error.cause)) + "\n";
  });
  ASSERT_EQ(r.count("error"), 0u) << r.at("error");
  EXPECT_EQ(r.at("kind"), std::to_string(static_cast<int>(ErrorKind::Read)));
  EXPECT_EQ(r.at("cause"), std::to_string(static_cast<int>(Cause::NoPermission)));
}
#endif

}  // namespace
}  // namespace fileio
