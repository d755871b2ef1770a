#include "lasterror.h"

#include <string>

#include "platform/logging.h"

namespace auditlib {
namespace {

thread_local std::string lastError;

}  // namespace

void clearLastError() { lastError.clear(); }

void setLastError(const QString &text) {
  qCWarning(lcAudit).noquote() << text;
  lastError = text.toStdString();
}

const char *lastErrorText() { return lastError.c_str(); }

}  // namespace auditlib
