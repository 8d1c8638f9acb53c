#pragma once

// What a user is told when a file cannot be read or saved, in Chinese, as
// plain UTF-8 text: the one home of these words, for the window (through
// fileio/reasons.h) and for the command line alike.

#include <string>
#include <string_view>

#include "fileio/error.h"

namespace fileio {

inline constexpr std::string_view kSaveFailed = "注意：无法保存到该文件";
inline constexpr std::string_view kOldFileKept = "，原有文件未被改动";

// The message of a failed save: that it failed, and, only where a file stood
// at the path before, that the file is as it was.
std::string SaveFailedMessage(const Error& error);

// Why a read or a save failed: the cause when the system names one, else
// what its error number means. Never the system's English; empty for kind
// None.
std::string ReasonText(const Error& error);

// What a system error number means, in Chinese; for a number without words
// of its own, that number.
std::string SystemErrorText(int code);

}  // namespace fileio
