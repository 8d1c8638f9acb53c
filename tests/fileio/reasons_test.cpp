#include "fileio/reasons.h"

#include <gtest/gtest.h>

#include <string>

namespace fileio {
namespace {

struct ReasonCase {
  const char* name;
  ErrorKind kind;
  Cause cause;
  const char* detail;
  const char* reason;
};

class ReasonOf : public testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonOf, SaysItInChinese) {
  const ReasonCase& c = GetParam();
  Error error;
  error.kind = c.kind;
  error.cause = c.cause;
  error.detail = c.detail;
  EXPECT_EQ(Reason(error).toStdString(), c.reason);
}

using enum ErrorKind;
using enum Cause;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Errors, ReasonOf,
    testing::Values(
        ReasonCase{"NoError",          None,       Other,        "",              ""},
        ReasonCase{"ReadForbidden",    Read,       NoPermission, "denied",        "没有读取该文件的权限"},
        ReasonCase{"ReadMissing",      Read,       Missing,      "no such file",  "文件不存在"},
        ReasonCase{"ReadOther",        Read,       Other,        "I/O error",     "I/O error"},
        ReasonCase{"ReadBusy",         Read,       Busy,         "in use",        "in use"},
        ReasonCase{"NotRegularFile",   NotRegular, Other,        "not a file",    "不是普通文件"},
        ReasonCase{"OverTheCap",       TooLarge,   Other,        "over",          "文件过大"},
        ReasonCase{"WriteForbidden",   Write,      NoPermission, "denied",        "没有写入该位置的权限"},
        ReasonCase{"DiskFull",         Write,      DiskFull,     "no space",      "磁盘已满"},
        ReasonCase{"FolderMissing",    Write,      Missing,      "no such file",  "文件夹不存在"},
        ReasonCase{"SystemFolder",     Write,      NoFilesHere,  "no such file",  "该位置不是可以保存文件的文件夹"},
        ReasonCase{"OverTheSizeLimit", Write,      FileTooLarge, "too large",     "文件过大，超出系统允许的大小"},
        ReasonCase{"MountPoint",       Write,      Busy,         "busy",          "该文件正被占用，无法替换"},
        ReasonCase{"WriteOther",       Write,      Other,        "is a folder",   "is a folder"},
        ReasonCase{"NothingSaid",      Write,      Other,        "",              "未知错误"}),
    [](const testing::TestParamInfo<ReasonCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(SaveFailedText, PromisesTheOldFileOnlyWhereOneStood) {
  Error error;
  error.kind = ErrorKind::Write;
  error.cause = Cause::DiskFull;
  EXPECT_EQ(SaveFailedText(error).toStdString(), "注意：无法保存到该文件");
  error.existed = true;
  EXPECT_EQ(SaveFailedText(error).toStdString(), "注意：无法保存到该文件，原有文件未被改动");
}

}  // namespace
}  // namespace fileio
