#include "fileio/reasons.h"

#include <array>

namespace fileio {
namespace {

QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString SystemWords(const Error& error) {
  return error.detail.empty() ? QStringLiteral("未知错误") : QString::fromStdString(error.detail);
}

// What each cause says, for a read and for a save; empty where only the
// system's own words tell.
struct CauseText {
  Cause cause;
  std::string_view read;
  std::string_view write;
};
// clang-format off
constexpr std::array<CauseText, 6> kCauseTexts{{
  {Cause::NoPermission, "没有读取该文件的权限", "没有写入该位置的权限"},
  {Cause::DiskFull,     "",                     "磁盘已满"},
  {Cause::Missing,      "文件不存在",           "文件夹不存在"},
  {Cause::NoFilesHere,  "",                     "该位置不是可以保存文件的文件夹"},
  {Cause::FileTooLarge, "",                     "文件过大，超出系统允许的大小"},
  {Cause::Busy,         "",                     "该文件正被占用，无法替换"},
}};
// clang-format on

QString CauseReason(const Error& error, std::string_view CauseText::*said) {
  for (const CauseText& row : kCauseTexts) {
    if (row.cause == error.cause && !(row.*said).empty()) return ToQ(row.*said);
  }
  return SystemWords(error);
}

}  // namespace

QString SaveFailedText(const Error& error) {
  QString text = ToQ(kSaveFailed);
  if (error.existed) text += ToQ(kOldFileKept);
  return text;
}

QString Reason(const Error& error) {
  switch (error.kind) {
    case ErrorKind::None:
      return {};
    case ErrorKind::Read:
      return CauseReason(error, &CauseText::read);
    case ErrorKind::NotRegular:
      return QStringLiteral("不是普通文件");
    case ErrorKind::TooLarge:
      return QStringLiteral("文件过大");
    case ErrorKind::Write:
      return CauseReason(error, &CauseText::write);
  }
  return SystemWords(error);
}

}  // namespace fileio
