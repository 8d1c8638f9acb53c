#pragma once

// What the program tells a user when a file command fails: the message, and
// the reason in Chinese (the warning box's informative text, or the line on
// standard error).

#include <QString>

#include <string_view>

#include "paramfile/param_file.h"
#include "paramfile/refusal_text.h"

namespace paramfile {

// Why an import was refused: the file's reason, or the line to blame.
QString ImportRefusalReason(const ImportFileResult& result);

// The message of a failed save, and why it failed.
QString SaveFailedText(const SaveFileResult& result);
QString SaveFailureReason(const SaveFileResult& result);

}  // namespace paramfile
