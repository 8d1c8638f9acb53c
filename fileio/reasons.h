#pragma once

// What a user is told when a file cannot be read or saved: the message, and
// the reason in Chinese (a warning box's informative text, or a line on
// standard error).

#include <QString>

#include <string_view>

#include "fileio/error.h"
#include "fileio/reason_text.h"

namespace fileio {

// The message of a failed save: that it failed, and, only where a file stood
// at the path before, that the file is as it was.
QString SaveFailedText(const Error& error);

// Why a read or a save failed, as ReasonText says it.
QString Reason(const Error& error);

}  // namespace fileio
