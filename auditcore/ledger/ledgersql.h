#pragma once

#include <QDateTime>
#include <QString>

#include "db/core/query.h"
#include "db/core/resultset.h"
#include "platform/money.h"

// Statement pieces and row access shared by the ledger routines.
namespace auditcore::ledger {

// "zwlx in(...)": the payment kinds that count as deposits.
QString depositKinds();

// "yyyy-MM-dd HH:mm:ss" of a time, and of the clock now.
QString timeText(const QDateTime &value);
QString nowText();

// One row of zwsyb, in the column order of every insert.
struct LedgerRow {
  QString dh;
  qint64 zwId = 0;
  qint64 syId = 0;
  QString method;
  platform::Money amount;
  QString paidAt;
  QString zwDate;
  QString operatorName;
  QString remark;
  int lx = 0;
  int fx = 0;
  int jz = 0;
};
QString insertRowSql(const LedgerRow &row);

// A deposit-type or named payment as the allocation loops read it.
struct Payment {
  qint64 id = 0;
  QString method;
  platform::Money amount;
  platform::Money used;   // YJYE
  platform::Money used0;  // YJYE0
  QString paidAt;
  QString operatorName;
  QString remark;
};
Payment paymentAt(const db::Query &query);

// The allocation row of part of a payment for a charge.
LedgerRow allocationRow(const QString &dh, qint64 zwId, const Payment &payment, platform::Money part,
                        const QString &zwDate, int lx, int fx, int jz);

// The part of a payment's available amount that goes to what is left of a charge.
platform::Money partFor(platform::Money remaining, platform::Money available);

// Opens a read on a query; a read that fails leaves it closed and reads as no rows.
void openRows(db::Query &query, const QString &sql);
bool hasRow(const db::Query &query);

// A read that the writes after it depend on: a failure raises with its cause
// instead of reading as no rows.
db::ResultSet readRequired(const QString &sql);

// Every statement goes to the data module; errors raise.
void exec(const QString &sql);

}  // namespace auditcore::ledger
