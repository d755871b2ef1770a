// Spends a bill's deposits on its charges (and takes that spending back), so
// that each charge shows what of it is already paid.

#include "auditcore/datamodule.h"
#include "auditcore/ledger/ledger.h"
#include "auditcore/ledger/ledgersql.h"
#include "auditcore/publicsys.h"

namespace auditcore {

using ledger::exec;
using platform::Money;

namespace {

// zwb.SYIDs is a varchar(250).
constexpr int kPaymentListWidth = 250;

// The three kinds of charge the allocation passes take (never one paid on the
// spot): ordinary charges with an item code, charges without one, room rent.
const QString kOrdinaryCharges = QStringLiteral("xmlx<>'房租' and xmdm<>'YJ' and xmdm<>''");
const QString kChargesWithoutCode = QStringLiteral("xmdm=''");
const QString kRoomRent = QStringLiteral("xmlx='房租' and xmdm='FZ'");

QString passFilter(const QString &kind) { return QStringLiteral(" and fk2<>1 and ") + kind; }

struct Run {
  QString dh;
  QString quotedDh;
  int n = 0;          // fk of the charges taken, and jz of the rows written
  bool flag = false;  // mode 4
  int rentLx = 0;     // 1: rent allocated for real; otherwise provisionally
};

Run runFor(const QString &dh, int mode) {
  Run run;
  run.dh = dh;
  run.quotedDh = QuotedStr(dh);
  run.n = mode == 1 ? 1 : 0;
  run.flag = mode == 4;
  run.rentLx = (mode == 1 || mode == 4) ? 1 : mode;
  return run;
}

// Balance columns added by the schema upgrade are NULL on older rows, and
// NULL + part stays NULL: the bill's are made 0 before anything is added.
void zeroNullBalances(const Run &run) {
  exec(QStringLiteral("update zwb set YFJE=0 where YFJE is null and dh=") + run.quotedDh);
  exec(QStringLiteral("update syb set YJYE=0 where YJYE is null and dh=") + run.quotedDh);
  exec(QStringLiteral("update syb set YJYE0=0 where YJYE0 is null and dh=") + run.quotedDh);
}

// The bill's open outstanding and balance rows, and its provisional rows (any
// kind but 1, which books real allocations), show
// the state of the run that wrote them; a run that is not a settlement writes
// them afresh, so the earlier ones go first (otherwise every mode-4 run would
// add another "结欠" and "结余" row for the same amounts).
void removeOpenRows(const Run &run) {
  exec(QStringLiteral("delete from zwsyb where dh=") + run.quotedDh +
       QStringLiteral(" and fx=0 and jz=0 and (lx<>1 or (syid=0 and bz='结欠') or (zwid=0 and bz='结余'))"));
}

// The ids that fit the column, whole and in order. A charge covered by more
// payments than the column can name still reads as fully covered; its ledger
// rows name every one of them.
QString listWithin(const QStringList &ids, int width) {
  QString list;
  for (const QString &id : ids) {
    const QString longer = list.isEmpty() ? id : list + QLatin1Char(',') + id;
    if (longer.size() > width) break;
    list = longer;
  }
  return list;
}

// A covered charge names every payment that covers it, also those taken by
// earlier runs, in the order they were taken.
void writePaymentList(const Run &run, qint64 zwId) {
  db::Query &links = dm->qryTemp3;
  ledger::openRows(links, QStringLiteral("select syid from zwsyb where dh=") + run.quotedDh +
                              QStringLiteral(" and zwid=") + QString::number(zwId) +
                              QStringLiteral(" and lx=1 and fx=0 and syid>0 order by id"));
  QStringList ids;
  for (; ledger::hasRow(links); links.next()) {
    const QString id = QString::number(links.fieldByName(QStringLiteral("syid")).asInteger());
    if (!ids.contains(id)) ids << id;
  }
  const QString list = listWithin(ids, kPaymentListWidth);
  if (list.isEmpty()) return;
  exec(QStringLiteral("update zwb set syids=") + QuotedStr(list) + QStringLiteral(" where id=") +
       QString::number(zwId));
}

void allocateCharges(const Run &run, const QString &filter, int lx) {
  db::Query &charges = dm->qryTemp;
  ledger::openRows(charges, QStringLiteral("select * from zwb where fk=") + QString::number(run.n) + filter +
                                QStringLiteral(" and (syids is null or syids='') and dh=") + run.quotedDh +
                                QStringLiteral(" order by id"));
  for (; ledger::hasRow(charges); charges.next()) {
    const qint64 zwId = charges.fieldByName(QStringLiteral("id")).asInteger();
    const QString zwDate = ledger::timeText(charges.fieldByName(QStringLiteral("rzrq")).asDateTime());
    // What an earlier run covered stays covered; room rent included.
    const Money je = charges.fieldByName(QStringLiteral("je")).asMoney();
    const Money amount = je - charges.fieldByName(QStringLiteral("YFJE")).asMoney();
    const QString list = AllocateCharge(run.dh, zwId, lx, amount, 0, run.n, run.flag, zwDate);
    // Covered now, or by earlier runs with the list still missing.
    const bool covered = !list.isEmpty() || (amount.isZero() && !je.isZero());
    if (lx == 1 && covered) writePaymentList(run, zwId);
  }
}

// When the outstanding row of a bill is dated: at its last charge, or at the
// run itself when the bill has no charge yet.
QString lastPostingTime(const Run &run, const QString &runTime) {
  db::Query &last = dm->qryTemp;
  ledger::openRows(last, QStringLiteral("select top 1 rzrq from zwb where dh=") + run.quotedDh +
                             QStringLiteral(" and xmdm<>'YJ' and fk2<>1 order by id desc"));
  if (!ledger::hasRow(last)) {
    ledger::openRows(last, QStringLiteral("select top 1 rzrq from zwb where dh=") + run.quotedDh +
                               QStringLiteral(" order by id desc"));
  }
  if (!ledger::hasRow(last)) return runTime;
  return ledger::timeText(last.fieldByName(QStringLiteral("rzrq")).asDateTime());
}

void writeBalanceRows(const Run &run, const QString &lastDate) {
  const QString head = QStringLiteral("insert into zwsyb(dh,zwid,syid,fkfs,fkje,idate,zwdate,syy,bz,lx,fx,jz)  select dh,");
  const QString tail = QStringLiteral(" from syb where ") + ledger::depositKinds() + QStringLiteral(" and dh=") +
                       run.quotedDh;
  if (run.n == 1) {
    exec(QStringLiteral("update zwsyb set jz=1 where dh=") + run.quotedDh);
    exec(head + QStringLiteral("0,id,zffs,(JE-YJYE),zfsj,") + QuotedStr(lastDate) +
         QStringLiteral(",czy,'结余',1,0,1 ") + tail + QStringLiteral(" and YJYE<>JE order by id"));
  } else {
    exec(head + QStringLiteral("0,id,zffs,(JE-YJYE0),zfsj,") + QuotedStr(lastDate) + QStringLiteral(",czy,'结余',") +
         QString::number(run.rentLx) + QStringLiteral(",0,0 ") + tail + QStringLiteral(" and YJYE0<>JE order by id"));
  }
}

}  // namespace

int AllocateDeposits(const QString &dh, int mode) {
  const QString bill = dh.trimmed();
  if (bill.isEmpty()) return kLedgerNoBill;
  const Run run = runFor(bill, mode);
  zeroNullBalances(run);
  if (mode == 1) {
    ResetAllocations(bill);
  } else {
    removeOpenRows(run);
  }
  const QString runTime = ledger::nowText();
  allocateCharges(run, passFilter(kOrdinaryCharges), 1);
  allocateCharges(run, passFilter(kChargesWithoutCode), 1);
  exec(QStringLiteral("update syb set YJYE0=YJYE where DH=") + run.quotedDh + QStringLiteral(" and ") +
       ledger::depositKinds());
  allocateCharges(run, passFilter(kRoomRent), run.rentLx);
  writeBalanceRows(run, lastPostingTime(run, runTime));
  exec(QStringLiteral("update rzxx set iGz=1 where dh=") + run.quotedDh);
  return kLedgerDone;
}

void ResetAllocations(const QString &dh) {
  const QString q = QuotedStr(dh);
  exec(QStringLiteral("delete from zwsyb where fx=0 and dh=") + q);
  exec(QStringLiteral("update zwb set SYIDs='',YFJE=0  where dh=") + q + QStringLiteral(" and SYIDs<>'' and id not in ") +
       QStringLiteral(" (select id from zwb where dh=") + q + QStringLiteral(" and fk2=1 and xmdm<>'YJ' and fkfs<>''") +
       QStringLiteral(" and fksj is not null and syids is not null and syids<>'')"));
  // Charges covered only in part have no list but a covered amount, whose
  // allocation rows were just deleted. Only charges the passes take have such
  // rows; what the front desk stored on any other line is its own.
  exec(QStringLiteral("update zwb set YFJE=0 where dh=") + q +
       QStringLiteral(" and YFJE<>0 and (SYIDs is null or SYIDs='')") +
       passFilter(QStringLiteral("((") + kOrdinaryCharges + QStringLiteral(") or (") + kChargesWithoutCode +
                  QStringLiteral(") or (") + kRoomRent + QStringLiteral("))")));
  exec(QStringLiteral("update syb set yjye=0,yjye0=0 where dh=") + q + QStringLiteral(" and ") + ledger::depositKinds());
}

void ReallocateDeposits(const QString &dh) {
  const QString bill = dh.trimmed();
  if (bill.isEmpty()) return;
  ResetAllocations(bill);
  AllocateDeposits(bill, 0);
}

}  // namespace auditcore
