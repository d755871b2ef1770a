#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/money.h"

// The figures of the shift handover window and the two things it records: a
// handover (jjb with its cash line in jbmx) and a hand-in to finance (jbsj).
namespace auditcore {

// One line of a two-column grid; a line with an empty value, or named "合计",
// is a heading.
struct GridRow {
  QString name;
  QString value;
};
using GridRows = std::vector<GridRow>;

// The handover tab. Amounts are exact; the window shows them as "0.00".
struct HandoverFigures {
  GridRows items;    // last handover, present time, collections and refunds by type
  GridRows methods;  // payments by method since the last handover
  std::optional<QDateTime> lastHandover;
  QDateTime loadedAt;  // the present time of the load, whole seconds; the time recorded
  platform::Money carriedCash;      // cash line of the last handover
  platform::Money shiftCash;        // cash taken since the last handover
  platform::Money handedToFinance;  // hand-ins since the last handover
  platform::Money toHandOver;       // carried + taken - handed to finance
};

// The hand-in tab: the business period since the last hand-in, up to the
// last night-audit boundary.
struct HandInFigures {
  GridRows items;    // the last hand-in (rows 0 to 5), then income by item
  GridRows methods;  // income by payment method
  std::optional<QDateTime> periodStart;  // the end of the last hand-in's period
  QDateTime periodEnd;
  platform::Money lastRemaining;   // what the last hand-in left
  platform::Money cashDue;         // cash income of the period
  platform::Money proposedHandIn;  // cash due + last remaining
  QStringList financeUsers;
};

// The handover tab as it stands now. The shift bounds are only checked:
// a text that is no date-time throws platform::ConvertError. A sum that cannot
// be read throws db::Error naming its statement.
HandoverFigures LoadHandoverFigures(const QString &shiftStart, const QString &shiftEnd);

// The hand-in tab at `now`, after loading the night-audit time and the report
// view from the system parameters; nothing (after the message) when the
// night-audit time is not set. A sum that cannot be read throws db::Error.
std::optional<HandInFigures> LoadHandInFigures(const QDateTime &now);

// The last night-audit boundary before the minute of `moment` (a boundary
// equal to that minute belongs to the day before). `auditTime` is "H:mm".
QDateTime GetBusinessCutoff(const QDateTime &moment, const QString &auditTime);

// What stays after a hand-in: cash due + last remaining - handed in + float handed down.
platform::Money RemainingAfterHandIn(const HandInFigures &figures, platform::Money handIn, platform::Money floatDown);

// An amount as the window shows it ("0.00") and records it: rounded to the cent.
QString AmountText(platform::Money amount);
platform::Money ShownAmount(platform::Money amount);

// Records the handover at the time of the load in one transaction and returns
// the id of its jjb row. Any error rolls it back and is thrown.
qint64 RecordHandover(const HandoverFigures &figures, const QString &shiftOperator, const QString &remark);

// Checks the finance login (MD5 of the password in the 8-bit code page against
// 管理员.psw) and that something, and nothing negative, is handed over; the
// message to show, or empty when all is well.
QString CheckFinanceUser(const QString &user, const QString &password, platform::Money handIn, platform::Money floatDown);

struct HandIn {
  QString shiftOperator;
  QString financeUser;
  QString remark;
  platform::Money handIn;
  platform::Money floatDown;  // petty cash handed back to the desk
};

// Writes the jbsj row of a hand-in made at the time of the last load; errors raise.
void HandInToFinance(const HandoverFigures &handover, const HandInFigures &figures, const HandIn &handIn);

}  // namespace auditcore
