#pragma once

#include <QString>

// Payments that belong to no stay (member top-ups, settlements of on-account
// balances) reach the daily room report through these rows.
namespace auditcore {

// Payments that are not settlements of a stay (member top-ups, on-account
// settlements: type zwlx) still belong in the day's report. Rebuilds them as
// a detail row each and, where there are any, one total row per view.
void CreateZwlxReport(const QString &dateText, const QString &zwlx);

}  // namespace auditcore
