#pragma once

#include <QDateTime>
#include <QString>

#include "platform/money.h"

// Single figures of the business of a period. Each reads one value; a
// statement that fails or yields nothing counts 0.
namespace auditcore {

// Kind and measure: (0,0) rooms opened, (1,0) rooms vacated, (3,0) extension
// nights, (4,0) cancelled check-ins (negative), (0,1) room rent,
// (0,2) other consumption of guest bills. Other pairs give 0.
platform::Money GetShiftStat(int kind, int measure, const QDateTime &start, const QDateTime &end);
// Room rent posted in the period, paid (settled 1) or still open (any other value).
platform::Money GetRoomRentSettled(int settled, const QDateTime &start, const QDateTime &end);
// Rooms of the house, all ('') or of one status.
platform::Money GetRoomCount(const QString &status);
// One operator's share of an income item ("非住客账" the house account,
// "会员充值" and "挂账结算" received payments, "房租" always 0).
platform::Money GetOperatorItemAmount(const QString &item, const QString &operatorName, const QDateTime &start,
                                      const QDateTime &end);
// Whether an operator's share of the item is read from the charges of that item
// (the names above are read otherwise).
bool IsChargeItem(const QString &item);
// The charges that make an operator's share of a charge item.
QString OperatorChargeCondition(const QString &operatorName);
// One operator's receipts by a payment method; "押金" the deposits taken as charge lines.
platform::Money GetOperatorPaymentAmount(const QString &method, const QString &operatorName, const QDateTime &start,
                                         const QDateTime &end);

}  // namespace auditcore
