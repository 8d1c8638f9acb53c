#include "paramfile/messages.h"

#include "fileio/reasons.h"

namespace paramfile {

QString ImportRefusalReason(const ImportFileResult& result) {
  if (result.file) return fileio::Reason(result.file);
  const Error& error = result.error;
  const auto lines = [&error] {
    return QStringLiteral("应为%1行，实有%2行").arg(kLineCount).arg(error.lineCount);
  };
  switch (error.kind) {
    case ErrorKind::None:
      return {};
    case ErrorKind::TooManyLines:
      return lines();
    case ErrorKind::BadLine:
      if (error.lineCount >= 0) return lines();  // a line is missing
      return QStringLiteral("第%1行：不是数值").arg(error.line);
    case ErrorKind::OutOfRange:
      return QStringLiteral("第%1行：超出范围").arg(error.line);
    case ErrorKind::SetpointOverflow:
      return QStringLiteral("由文件算出的充电参数超出范围");
  }
  return QString::fromStdString(error.detail);
}

QString SaveFailedText(const SaveFileResult& result) {
  // A value without a text is found before the path is touched at all.
  return fileio::SaveFailedText(result.file);
}

QString SaveFailureReason(const SaveFileResult& result) {
  if (result.error.kind == ErrorKind::OutOfRange) {
    return QStringLiteral("第%1行的数值无法写成文本").arg(result.error.line);
  }
  return fileio::Reason(result.file);
}

}  // namespace paramfile
