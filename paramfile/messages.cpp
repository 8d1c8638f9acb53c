#include "paramfile/messages.h"

namespace paramfile {
namespace {

QString SystemWords(const Error& error) {
  return error.detail.empty() ? QStringLiteral("未知错误") : QString::fromStdString(error.detail);
}

}  // namespace

QString SaveFailureReason(const Error& error) {
  if (error.kind == ErrorKind::OutOfRange) {
    return QStringLiteral("第%1行的数值无法写成文本").arg(error.line);
  }
  switch (error.cause) {
    case Cause::NoPermission:
      return QStringLiteral("没有写入该位置的权限");
    case Cause::DiskFull:
      return QStringLiteral("磁盘已满");
    case Cause::FolderMissing:
      return QStringLiteral("文件夹不存在");
    case Cause::FileTooLarge:
      return QStringLiteral("文件过大，超出系统允许的大小");
    case Cause::Other:
      break;
  }
  return SystemWords(error);
}

QString ImportRefusalReason(const Error& error) {
  const auto lines = [&error] {
    return QStringLiteral("应为%1行，实有%2行").arg(kLineCount).arg(error.lineCount);
  };
  switch (error.kind) {
    case ErrorKind::None:
      return {};
    case ErrorKind::Open:
      if (error.cause == Cause::NoPermission) return QStringLiteral("没有读取该文件的权限");
      if (error.cause == Cause::FolderMissing) return QStringLiteral("文件不存在");
      return SystemWords(error);
    case ErrorKind::NotRegular:
      return QStringLiteral("不是普通文件");
    case ErrorKind::TooLarge:
      return QStringLiteral("文件过大");
    case ErrorKind::TooManyLines:
      return lines();
    case ErrorKind::BadLine:
      if (error.lineCount >= 0) return lines();  // a line is missing
      return QStringLiteral("第%1行：不是数值").arg(error.line);
    case ErrorKind::OutOfRange:
      return QStringLiteral("第%1行：超出范围").arg(error.line);
    case ErrorKind::SetpointOverflow:
      return QStringLiteral("由文件算出的充电参数超出范围");
    case ErrorKind::Write:
      return SystemWords(error);
  }
  return SystemWords(error);
}

}  // namespace paramfile
