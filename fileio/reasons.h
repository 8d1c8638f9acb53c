#pragma once

// What a user is told when a file cannot be read or saved: the message, and
// the reason in Chinese (a warning box's informative text, or a line on
// standard error).

#include <QString>

#include <string_view>

#include "fileio/error.h"

namespace fileio {

inline constexpr std::string_view kSaveFailed = "注意：无法保存到该文件";
inline constexpr std::string_view kOldFileKept = "，原有文件未被改动";

// The message of a failed save: that it failed, and, only where a file stood
// at the path before, that the file is as it was.
QString SaveFailedText(const Error& error);

// Why a read or a save failed: the cause when the system names one,
// otherwise the system's own words. Empty for kind None.
QString Reason(const Error& error);

}  // namespace fileio
