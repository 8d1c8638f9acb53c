#include "fileio/reasons.h"

namespace fileio {
namespace {

QString ToQ(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString SaveFailedText(const Error& error) {
  return ToQ(SaveFailedMessage(error));
}

QString Reason(const Error& error) {
  return ToQ(ReasonText(error));
}

}  // namespace fileio
