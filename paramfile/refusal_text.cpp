#include "paramfile/refusal_text.h"

#include "fileio/reason_text.h"
#include "fileio/text_kind.h"

namespace paramfile {

std::string ImportRefusalText(const fileio::Error& file, const Error& error) {
  if (file) return fileio::ReasonText(file);
  const auto lines = [&error] {
    return "应为" + std::to_string(kLineCount) + "行，实有" + std::to_string(error.lineCount) +
           "行";
  };
  switch (error.kind) {
    case ErrorKind::None:
      return {};
    case ErrorKind::TooManyLines:
      return lines();
    case ErrorKind::BadLine:
      if (error.lineCount >= 0) return lines();  // a line is missing
      return "第" + std::to_string(error.line) + "行：不是数值";
    case ErrorKind::OutOfRange:
      return "第" + std::to_string(error.line) + "行：超出范围";
    case ErrorKind::SetpointOverflow:
      return "由文件算出的充电参数超出范围";
    case ErrorKind::NotText:
      return std::string(fileio::kNotUtf8Text);
  }
  return error.detail;
}

std::string SaveFailureText(const fileio::Error& file, const Error& error) {
  // A value without a text is found before the path is touched at all.
  if (error.kind == ErrorKind::OutOfRange) {
    return "第" + std::to_string(error.line) + "行的数值无法写成文本";
  }
  return fileio::ReasonText(file);
}

}  // namespace paramfile
