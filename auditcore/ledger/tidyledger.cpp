// The clean-up before a bill's charges are covered again: balance columns
// without a value, the bill's provisional rows, and the rows of charges or
// payments that no longer exist.

#include "auditcore/datamodule.h"
#include "auditcore/ledger/ledger.h"
#include "auditcore/ledger/ledgersql.h"
#include "auditcore/publicsys.h"

namespace auditcore {

using ledger::exec;

namespace {

// Real allocations (lx 1, not direct records) moved both ends: the payment's
// used amounts and the charge's covered amount.
const QString kAllocations = QStringLiteral(" from zwsyb where lx=1 and fx=0 and zwid>0 and syid>0 and ");

// Gives back, per key (syid or zwid), what the allocations matched by
// orphanTest had taken; update has %1 for the amount and %2 for the key. The
// amount stands in brackets: a refund's is negative, and "--" opens a comment.
void giveBack(const QString &key, const QString &orphanTest, const QString &update) {
  // Unread, the amounts would be lost with the rows deleted next.
  const db::ResultSet links = ledger::readRequired(QStringLiteral("select ") + key +
                                                   QStringLiteral(", sum(fkje) as taken") + kAllocations + orphanTest +
                                                   QStringLiteral(" group by ") + key);
  for (int row = 0; row < links.rowCount(); ++row) {
    const platform::Money taken = links.field(row, QStringLiteral("taken")).asMoney();
    if (taken.isZero()) continue;
    exec(update.arg(taken.toString(), QString::number(links.field(row, key).asInteger())));
  }
}

}  // namespace

void RemoveOrphanLinks() {
  const QString chargeGone = QStringLiteral("zwid not in(select id from zwb)");
  const QString paymentGone = QStringLiteral("syid not in(select id from syb)");
  // A deposit that covered a voided charge has that part free again.
  giveBack(QStringLiteral("syid"), chargeGone, QStringLiteral("update syb set YJYE=YJYE-(%1),YJYE0=YJYE0-(%1) where id=%2"));
  exec(QStringLiteral("delete from zwsyb where ") + chargeGone + QStringLiteral(" and zwid>0"));
  // A charge that a voided deposit covered lacks that part again, and is no
  // longer covered in full.
  giveBack(QStringLiteral("zwid"), paymentGone, QStringLiteral("update zwb set YFJE=YFJE-(%1),SYIDs='' where id=%2"));
  exec(QStringLiteral("delete from zwsyb where ") + paymentGone + QStringLiteral(" and syid>0"));
}

void TidyLedger(const QString &dh) {
  exec(QStringLiteral("update syb set YJYE=0 where YJYE is null"));
  exec(QStringLiteral("update syb set YJYE0=0 where YJYE0 is null"));
  exec(QStringLiteral("update zwb set YFJE=0 where YFJE is null"));
  exec(QStringLiteral("delete from zwsyb where lx=0 and fx=0 and dh=") + QuotedStr(dh));
  RemoveOrphanLinks();
}

}  // namespace auditcore
