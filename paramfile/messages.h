#pragma once

// What the program tells a user when a file command fails: the message, and
// the reason in Chinese (the warning box's informative text, or the line on
// standard error).

#include <QString>

#include <string_view>

#include "paramfile/param_set.h"

namespace paramfile {

inline constexpr std::string_view kWarningTitle = "错误提示";
inline constexpr std::string_view kSaveFailed = "注意：无法保存到该文件，原有文件未被改动";
inline constexpr std::string_view kImportRefused = "注意：无法导入该文件";

// Why a save failed: the cause when the system names one, otherwise the
// system's own words.
QString SaveFailureReason(const Error& error);

// Why an import was refused, naming the line where one is to blame.
QString ImportRefusalReason(const Error& error);

}  // namespace paramfile
