#include "paramfile/messages.h"

#include "fileio/reasons.h"
#include "paramfile/refusal_text.h"

namespace paramfile {

QString ImportRefusalReason(const ImportFileResult& result) {
  return QString::fromStdString(ImportRefusalText(result.file, result.error));
}

QString SaveFailedText(const SaveFileResult& result) {
  return fileio::SaveFailedText(result.file);
}

QString SaveFailureReason(const SaveFileResult& result) {
  return QString::fromStdString(SaveFailureText(result.file, result.error));
}

}  // namespace paramfile
