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
// The reconciliation of a shift; "***" anywhere in the operator asks for the
// business summary alone and is no part of the name.
int32_t showReconciliationWindow(const QString &start, const QString &end, const QString &operatorText);
// 2 when a handover was recorded, 0 when the window closed otherwise.
int32_t showShiftHandoverWindow(const QString &start, const QString &end, const QString &operatorName);

}  // namespace auditlib
