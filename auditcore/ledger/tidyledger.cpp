// The clean-up before a bill's charges are covered again: balance columns
// without a value, the bill's provisional rows, and the rows of charges or
// payments that no longer exist.

#include <functional>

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

// Gives back, per key, the sum of the allocations matched by orphanTest, with
// the update made from key and amount.
void giveBack(const QString &key, const QString &orphanTest, const std::function<QString(const QString &, const QString &)> &update) {
  db::Query &links = dm->qryTemp;
  ledger::openRows(links, QStringLiteral("select ") + key + QStringLiteral(", sum(fkje) as taken") + kAllocations +
                              orphanTest + QStringLiteral(" group by ") + key);
  for (; ledger::hasRow(links); links.next()) {
    const platform::Money taken = links.fieldByName(QStringLiteral("taken")).asMoney();
    if (taken.isZero()) continue;
    exec(update(QString::number(links.fieldByName(key).asInteger()), taken.toString()));
  }
}

}  // namespace

void RemoveOrphanLinks() {
  const QString chargeGone = QStringLiteral("zwid not in(select id from zwb)");
  const QString paymentGone = QStringLiteral("syid not in(select id from syb)");
  // A deposit that covered a voided charge has that part free again.
  giveBack(QStringLiteral("syid"), chargeGone, [](const QString &id, const QString &taken) {
    return QStringLiteral("update syb set YJYE=YJYE-") + taken + QStringLiteral(",YJYE0=YJYE0-") + taken +
           QStringLiteral(" where id=") + id;
  });
  exec(QStringLiteral("delete from zwsyb where ") + chargeGone + QStringLiteral(" and zwid>0"));
  // A charge that a voided deposit covered lacks that part again, and is no
  // longer covered in full.
  giveBack(QStringLiteral("zwid"), paymentGone, [](const QString &id, const QString &taken) {
    return QStringLiteral("update zwb set YFJE=YFJE-") + taken + QStringLiteral(",SYIDs='' where id=") + id;
  });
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
