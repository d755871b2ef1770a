#pragma once

#include <QString>

#include <cstdint>

// The work of the window exports, run inside their frame: each shows its
// window modally on the host's thread and frees it when it closes.
namespace auditlib {

int32_t showNightAuditWindow();
int32_t showManualNightAuditWindow();
// -2 without a window for any report but the check-in report.
int32_t showCheckInReportWindow(const QString &reportName);

}  // namespace auditlib
