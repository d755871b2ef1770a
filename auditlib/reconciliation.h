#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

#include "auditcore/shift/businesssummary.h"
#include "auditcore/shift/shiftscope.h"

// The work of the handover reconciliation window that needs no widget: the
// ledger repair it runs on opening, the catch-up night audit of a shift's
// days, the reports of its detail tabs, its abnormal events and the remark
// printed under the business summary.
namespace auditlib {

// Drops ledger links whose charge or payment is gone and gives charges whose
// room left their bill a room of the bill. Statement by statement; errors raise.
void RepairLedgerLinks();

// Rebuilds the report tables of each day of the shift whose data changed, all
// in one transaction (the night-audit time and report view are read first).
// Returns the days rebuilt; any error rolls all of them back and is thrown on.
QStringList CatchUpShiftDays(const QDateTime &start, const QDateTime &end);

enum class DetailGrid { Payments, HandIn, NotHandedIn };

struct DetailReport {
  DetailGrid grid;
  QString title;
  QString params;
};

// The configured reports of the detail tabs and their parameters, by hand-in
// mode; a mode without a reckoning of its own leaves the hand-in tabs empty.
std::vector<DetailReport> ShiftDetailReports(const auditcore::ShiftScope &scope, const auditcore::ShiftClauses &clauses);

// One line per cancellation refund in the window `between` (a SqlBetween
// text), with the cancellation's log remark and the amount refunded when the
// operation log holds it within a minute of the refund.
QStringList ShiftAbnormalEvents(const QString &between);

// Rows of the shift summary shown in bold.
bool IsSummaryHeading(const QString &itemText);

// The text printed under the business summary: its sections with their rules.
QString BusinessSummaryRemark(const auditcore::BusinessSummary &summary);

}  // namespace auditlib
