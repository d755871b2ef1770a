#pragma once

#include <QString>

// The reason behind the last failure code of an export on this thread, for
// AuditLibLastError(). Every place that returns a failure code records why.
namespace auditlib {

void clearLastError();
void setLastError(const QString &text);
const char *lastErrorText();

}  // namespace auditlib
