#include "fileio/reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace fileio {
namespace {

struct ReasonCase {
  const char* name;
  ErrorKind kind;
  Cause cause;
  int code;
  const char* reason;
};

class ReasonOf : public testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonOf, SaysItInChinese) {
  const ReasonCase& c = GetParam();
  Error error;
  error.kind = c.kind;
  error.cause = c.cause;
  error.code = c.code;
  error.detail = "the system's English words, never shown";
  EXPECT_EQ(Reason(error).toStdString(), c.reason);
}

using enum ErrorKind;
using enum Cause;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Errors, ReasonOf,
    testing::Values(
        ReasonCase{"NoError",          None,       Other,        0,            ""},
        ReasonCase{"ReadForbidden",    Read,       NoPermission, EACCES,       "没有读取该文件的权限"},
        ReasonCase{"ReadMissing",      Read,       Missing,      ENOENT,       "文件不存在"},
        ReasonCase{"ReadOther",        Read,       Other,        EIO,          "输入输出错误"},
        ReasonCase{"ReadBusy",         Read,       Busy,         EBUSY,        "设备或资源忙"},
        ReasonCase{"ReadLoop",         Read,       Other,        ELOOP,        "符号链接层数过多"},
        ReasonCase{"ReadAgain",        Read,       Other,        EAGAIN,       "资源暂时不可用"},
        ReasonCase{"ReadFolder",       Read,       Other,        EISDIR,       "这是一个文件夹"},
        ReasonCase{"ReadLongName",     Read,       NameTooLong,  ENAMETOOLONG, "文件名过长"},
        ReasonCase{"NotRegularFile",   NotRegular, Other,        0,            "不是普通文件"},
        ReasonCase{"OverTheCap",       TooLarge,   Other,        0,            "文件过大"},
        ReasonCase{"WriteForbidden",   Write,      NoPermission, EACCES,       "没有写入该位置的权限"},
        ReasonCase{"DiskFull",         Write,      DiskFull,     ENOSPC,       "磁盘已满"},
        ReasonCase{"FolderMissing",    Write,      Missing,      ENOENT,       "文件夹不存在"},
        ReasonCase{"SystemFolder",     Write,      NoFilesHere,  ENOENT,       "该位置不是可以保存文件的文件夹"},
        ReasonCase{"OverTheSizeLimit", Write,      FileTooLarge, EFBIG,        "文件过大，超出系统允许的大小"},
        ReasonCase{"MountPoint",       Write,      Busy,         EBUSY,        "该文件正被占用，无法替换"},
        ReasonCase{"WriteLongName",    Write,      NameTooLong,  ENAMETOOLONG, "文件名过长"},
        ReasonCase{"WriteOther",       Write,      Other,        EISDIR,       "这是一个文件夹"},
        ReasonCase{"WriteIo",          Write,      Other,        EIO,          "输入输出错误"},
        ReasonCase{"UnknownNumber",    Write,      Other,        9999,         "系统错误（错误号 9999）"},
        ReasonCase{"NothingSaid",      Write,      Other,        0,            "未知错误"}),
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
