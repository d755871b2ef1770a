#pragma once

#include <QDateTime>
#include <QString>

#include "platform/money.h"

// Rep_KF_YY, the day's room-by-room account of what each stay earned, with the
// payment rows of Rep_KF_FK beside it. Every later report of the day is summed
// from these rows, so the night audit builds them first, in its transaction.
namespace auditcore {

// Rebuilds business day dateText ("yyyy-MM-dd") from scratch, so that an
// audit run twice gives the same rows: the day's old rows go, charges left on
// a room the guest moved out of follow the guest, then the day is written as
// posted (iFlag 0) and as settled at checkout (iFlag 1). Any failing statement
// raises, and the caller rolls the day back.
void CreateYYReport(const QString &dateText);

// The room that room fh of bill dh was finally changed to, following the
// room-change records with a record number above afterId in growing order;
// fh itself when it was never changed.
QString ResolveRoomChange(const QString &dh, const QString &fh, qint64 afterId = 0);

// The remark of a bill's report row: the distinct actions of the operation log
// within the window that name the bill, joined with "/".
QString BillRemarkList(const QString &dh, const QDateTime &windowStart, const QDateTime &windowEnd);

// First column of the first row as money; 0 without a row or for NULL.
platform::Money QuerySum(const QString &sql);

}  // namespace auditcore
