#pragma once

// Why a parameter file could not be imported or saved, in Chinese, as plain
// UTF-8 text: the one home of these words, for the window (through
// paramfile/messages.h) and for the command line alike.

#include <string>
#include <string_view>

#include "fileio/error.h"
#include "paramfile/param_set.h"

namespace paramfile {

inline constexpr std::string_view kImportRefused = "注意：无法导入该文件";

// Why an import was refused: the file's reason, or the line to blame.
std::string ImportRefusalText(const fileio::Error& file, const Error& error);

// Why a save failed: a value without a text, or the file's reason.
std::string SaveFailureText(const fileio::Error& file, const Error& error);

}  // namespace paramfile
