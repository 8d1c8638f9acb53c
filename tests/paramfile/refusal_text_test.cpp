// What the user reads when a parameter file is refused or cannot be saved:
// whole texts, written from the design.

#include "paramfile/refusal_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace paramfile {
namespace {

struct TextCase {
  const char* name;
  fileio::ErrorKind fileKind;
  int code;
  ErrorKind kind;
  int line;
  int lineCount;
  const char* text;
};

TEST(ImportRefusalText, NamesTheLineOrTheFile) {
  using F = fileio::ErrorKind;
  // clang-format off
  const TextCase cases[] = {
    {"file missing",   F::Read,       ENOENT, ErrorKind::None,             0,  -1, "文件不存在"},
    {"symlink loop",   F::Read,       ELOOP,  ErrorKind::None,             0,  -1, "符号链接层数过多"},
    {"a FIFO",         F::NotRegular, 0,      ErrorKind::None,             0,  -1, "不是普通文件"},
    {"thirteen lines", F::None,       0,      ErrorKind::TooManyLines,     13, 13, "应为12行，实有13行"},
    {"line missing",   F::None,       0,      ErrorKind::BadLine,          12, 11, "应为12行，实有11行"},
    {"bad line",       F::None,       0,      ErrorKind::BadLine,          3,  -1, "第3行：不是数值"},
    {"out of range",   F::None,       0,      ErrorKind::OutOfRange,       8,  -1, "第8行：超出范围"},
    {"set-point",      F::None,       0,      ErrorKind::SetpointOverflow, 0,  -1, "由文件算出的充电参数超出范围"},
    {"UTF-16",         F::None,       0,      ErrorKind::NotText,          0,  -1, "不是UTF-8文本"},
    {"nothing wrong",  F::None,       0,      ErrorKind::None,             0,  -1, ""},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    fileio::Error file;
    file.kind = c.fileKind;
    file.code = c.code;
    file.cause = fileio::CauseOf(c.code);
    Error error;
    error.kind = c.kind;
    error.line = c.line;
    error.lineCount = c.lineCount;
    EXPECT_EQ(ImportRefusalText(file, error), c.text) << c.name;
  }
}

TEST(SaveFailureText, AValueWithoutTextOrTheFile) {
  Error unwritable;
  unwritable.kind = ErrorKind::OutOfRange;
  unwritable.line = 11;
  EXPECT_EQ(SaveFailureText({}, unwritable), "第11行的数值无法写成文本");
  fileio::Error full;
  full.kind = fileio::ErrorKind::Write;
  full.code = ENOSPC;
  full.cause = fileio::CauseOf(ENOSPC);
  EXPECT_EQ(SaveFailureText(full, {}), "磁盘已满");
}

}  // namespace
}  // namespace paramfile
