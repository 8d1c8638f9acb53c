#include "fileio/reason_text.h"

#include <array>
#include <cerrno>

namespace fileio {
namespace {

// What each cause says, for a read and for a save; empty where the error
// number tells more.
struct CauseText {
  Cause cause;
  std::string_view read;
  std::string_view write;
};
// clang-format off
constexpr std::array<CauseText, 7> kCauseTexts{{
  {Cause::NoPermission, "没有读取该文件的权限", "没有写入该位置的权限"},
  {Cause::DiskFull,     "",                     "磁盘已满"},
  {Cause::Missing,      "文件不存在",           "文件夹不存在"},
  {Cause::NoFilesHere,  "",                     "该位置不是可以保存文件的文件夹"},
  {Cause::FileTooLarge, "",                     "文件过大，超出系统允许的大小"},
  {Cause::Busy,         "",                     "该文件正被占用，无法替换"},
  {Cause::NameTooLong,  "文件名过长",           "文件名过长"},
}};
// clang-format on

// The errors a read or a save of one file can meet, beyond the causes above.
struct CodeText {
  int code;
  std::string_view text;
};
// clang-format off
const CodeText kCodeTexts[] = {
  {EACCES,       "没有权限"},
  {EPERM,        "操作不被允许"},
  {EROFS,        "该位置只读"},
  {ENOSPC,       "磁盘已满"},
  {ENOENT,       "文件或文件夹不存在"},
  {ENOTDIR,      "路径中有一段不是文件夹"},
  {EISDIR,       "这是一个文件夹"},
  {ELOOP,        "符号链接层数过多"},
  {ENAMETOOLONG, "文件名过长"},
  {EAGAIN,       "资源暂时不可用"},
  {EINTR,        "操作被中断"},
  {EIO,          "输入输出错误"},
  {EFBIG,        "文件过大，超出系统允许的大小"},
  {EBUSY,        "设备或资源忙"},
  {EMFILE,       "打开的文件过多"},
  {ENFILE,       "系统打开的文件过多"},
  {ENOMEM,       "内存不足"},
  {EINVAL,       "参数无效"},
  {EBADF,        "文件描述符无效"},
  {EPIPE,        "管道的另一端已关闭"},
  {ENXIO,        "设备不存在"},
  {ENODEV,       "设备不存在"},
  {EEXIST,       "文件已存在"},
  {EXDEV,        "不能跨文件系统移动文件"},
#ifdef EDQUOT
  {EDQUOT,       "超出磁盘配额"},
#endif
#ifdef ETXTBSY
  {ETXTBSY,      "文件正被使用"},
#endif
#ifdef ENOTSUP
  {ENOTSUP,      "该操作不被支持"},
#endif
#ifdef ESTALE
  {ESTALE,       "网络文件已失效"},
#endif
#ifdef ETIMEDOUT
  {ETIMEDOUT,    "操作超时"},
#endif
};
// clang-format on

std::string CauseReason(const Error& error, std::string_view CauseText::*said) {
  for (const CauseText& row : kCauseTexts) {
    if (row.cause == error.cause && !(row.*said).empty()) return std::string(row.*said);
  }
  return error.code != 0 ? SystemErrorText(error.code) : "未知错误";
}

}  // namespace

std::string SystemErrorText(int code) {
  for (const CodeText& row : kCodeTexts) {
    if (row.code == code) return std::string(row.text);
  }
  return "系统错误（错误号 " + std::to_string(code) + "）";
}

std::string SaveFailedMessage(const Error& error) {
  std::string text(kSaveFailed);
  if (error.existed) text += kOldFileKept;
  return text;
}

std::string ReasonText(const Error& error) {
  switch (error.kind) {
    case ErrorKind::None:
      return {};
    case ErrorKind::Read:
      return CauseReason(error, &CauseText::read);
    case ErrorKind::NotRegular:
      return "不是普通文件";
    case ErrorKind::TooLarge:
      return "文件过大";
    case ErrorKind::Write:
      return CauseReason(error, &CauseText::write);
  }
  return "未知错误";
}

}  // namespace fileio
