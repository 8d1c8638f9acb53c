#include "fileio/reasons.h"

namespace fileio {
namespace {

QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString SystemWords(const Error& error) {
  return error.detail.empty() ? QStringLiteral("未知错误") : QString::fromStdString(error.detail);
}

QString ReadReason(const Error& error) {
  switch (error.cause) {
    case Cause::NoPermission:
      return QStringLiteral("没有读取该文件的权限");
    case Cause::Missing:
      return QStringLiteral("文件不存在");
    default:
      return SystemWords(error);
  }
}

QString WriteReason(const Error& error) {
  switch (error.cause) {
    case Cause::NoPermission:
      return QStringLiteral("没有写入该位置的权限");
    case Cause::DiskFull:
      return QStringLiteral("磁盘已满");
    case Cause::Missing:
      return QStringLiteral("文件夹不存在");
    case Cause::NoFilesHere:
      return QStringLiteral("该位置不是可以保存文件的文件夹");
    case Cause::FileTooLarge:
      return QStringLiteral("文件过大，超出系统允许的大小");
    case Cause::Busy:
      return QStringLiteral("该文件正被占用，无法替换");
    case Cause::Other:
      break;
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
      return ReadReason(error);
    case ErrorKind::NotRegular:
      return QStringLiteral("不是普通文件");
    case ErrorKind::TooLarge:
      return QStringLiteral("文件过大");
    case ErrorKind::Write:
      return WriteReason(error);
  }
  return SystemWords(error);
}

}  // namespace fileio
