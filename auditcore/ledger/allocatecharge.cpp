// Covering one charge from payments: from the bill's deposits (AllocateCharge)
// or from the payments the front desk named for it (SplitCharge).

#include "auditcore/datamodule.h"
#include "auditcore/ledger/ledger.h"
#include "auditcore/ledger/ledgersql.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"

namespace auditcore {

using ledger::exec;
using ledger::Payment;
using platform::Money;

namespace {

const Money kZero;

// Books part of a deposit against a charge. Real allocations (lx 1) move the
// payment's used amount and the charge's covered amount; provisional ones only
// the scratch copy YJYE0.
void bookDeposit(const QString &dh, qint64 zwId, const Payment &payment, Money part, const QString &zwDate, int lx,
                 int fx, int jz) {
  exec(ledger::insertRowSql(ledger::allocationRow(dh, zwId, payment, part, zwDate, lx, fx, jz)));
  const QString id = QString::number(payment.id);
  if (lx == 1) {
    exec(QStringLiteral("update syb set YJYE=YJYE+") + part.toString() + QStringLiteral(",YJYE0=YJYE0+") +
         part.toString() + QStringLiteral(" where id=") + id);
    exec(QStringLiteral("update zwb set YFJE=YFJE+") + part.toString() + QStringLiteral(" where id=") +
         QString::number(zwId));
  } else {
    exec(QStringLiteral("update syb set YJYE0=YJYE0+") + part.toString() + QStringLiteral(" where id=") + id);
  }
}

// The "结欠" row of what a charge still lacks after every deposit was read.
void writeUncovered(const QString &dh, qint64 zwId, Money remaining, const QString &lastMethod, int fx, int jz,
                    bool flag, const QString &zwDate) {
  const int lx = (flag || jz == 1) ? 1 : 0;
  const QString method = (jz == 1 && !flag) ? QStringLiteral("抹零") : lastMethod.trimmed();
  exec(ledger::insertRowSql(ledger::LedgerRow{dh, zwId, 0, method, remaining, ledger::nowText(), zwDate,
                                              SysInfo.UserName, QStringLiteral("结欠"), lx, fx, jz}));
}

QString depositsSql(const QString &dh, int lx) {
  const QString cond = lx == 1 ? QStringLiteral(" and YJYE<>JE ") : QStringLiteral(" and YJYE0<>JE ");
  return QStringLiteral("select * from syb where ") + ledger::depositKinds() + QStringLiteral(" and dh=") +
         QuotedStr(dh) + cond + QStringLiteral(" order by id");
}

// A positive charge is done once nothing remains; a negative one goes whole to
// the first payment read.
bool takesFrom(Money remaining, Money amount, int row) { return remaining > kZero || (amount < kZero && row == 0); }

}  // namespace

QString AllocateCharge(const QString &dh, qint64 zwId, int lx, Money amount, int fx, int jz, bool flag,
                       const QString &zwDate) {
  Money remaining = amount;
  QStringList covering;
  QString method = QStringLiteral("现金");
  db::Query &deposits = dm->qryTemp3;
  ledger::openRows(deposits, depositsSql(dh, lx));
  for (int row = 0; ledger::hasRow(deposits); deposits.next(), ++row) {
    const Payment payment = ledger::paymentAt(deposits);
    method = payment.method;
    if (remaining <= kZero && amount >= kZero) return covering.join(QLatin1Char(','));
    const Money available = payment.amount - (lx == 1 ? payment.used : payment.used0);
    const Money part = ledger::partFor(remaining, available);
    if (!takesFrom(remaining, amount, row)) continue;
    bookDeposit(dh, zwId, payment, part, zwDate, lx, fx, jz);
    remaining -= part;
    covering << QString::number(payment.id);
  }
  if (remaining > kZero) covering.clear();
  if (!remaining.isZero()) writeUncovered(dh, zwId, remaining, method, fx, jz, flag, zwDate);
  return covering.join(QLatin1Char(','));
}

void SplitCharge(const QString &dh, const QString &syIds, const QString &zwDate, qint64 zwId, Money amount) {
  // The list goes into the statement unquoted.
  if (!IsPaymentIdList(syIds)) return;
  Money remaining = amount;
  db::Query &payments = dm->qryTemp3;
  // Payments already recorded for this charge gave what they were named for.
  ledger::openRows(payments, QStringLiteral("select * from syb where dh=") + QuotedStr(dh) +
                                 QStringLiteral(" and id in(") + syIds +
                                 QStringLiteral(") and YJYE<>JE and id not in(select syid from zwsyb where zwid=") +
                                 QString::number(zwId) + QStringLiteral(" and lx=1 and fx=1) order by id"));
  for (int row = 0; ledger::hasRow(payments); payments.next(), ++row) {
    if (remaining <= kZero && amount >= kZero) return;
    const Payment payment = ledger::paymentAt(payments);
    const Money part = ledger::partFor(remaining, payment.amount - payment.used);
    if (!takesFrom(remaining, amount, row)) continue;
    exec(ledger::insertRowSql(ledger::allocationRow(dh, zwId, payment, part, zwDate, 1, 1, 1)));
    exec(QStringLiteral("update syb set YJYE=YJYE+") + part.toString() + QStringLiteral(" where id=") +
         QString::number(payment.id));
    remaining -= part;
  }
}

}  // namespace auditcore
