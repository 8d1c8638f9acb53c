#pragma once

// What the program tells a user when a file command fails: the message, and
// the reason in Chinese (the warning box's informative text, or the line on
// standard error).

#include <QString>

#include <string_view>

#include "paramfile/param_file.h"

namespace paramfile {

inline constexpr std::string_view kImportRefused = "注意：无法导入该文件";

// Why an import was refused: the file's reason, or the line to blame.
QString ImportRefusalReason(const ImportFileResult& result);

// The message of a failed save, and why it failed.
QString SaveFailedText(const SaveFileResult& result);
QString SaveFailureReason(const SaveFileResult& result);

}  // namespace paramfile
