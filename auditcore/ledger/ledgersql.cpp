#include "ledgersql.h"

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "platform/clock.h"
#include "platform/delphi.h"

namespace auditcore::ledger {

using platform::Money;

QString depositKinds() {
  return QStringLiteral("zwlx in('押金','定金','结账退款','结账补交','撤消结账','撤单退款')");
}

QString timeText(const QDateTime &value) {
  return platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value);
}

QString nowText() { return timeText(platform::now()); }

QString insertRowSql(const LedgerRow &row) {
  const QChar comma = QLatin1Char(',');
  return QStringLiteral("insert into zwsyb(dh,zwid,syid,fkfs,fkje,idate,zwdate,syy,bz,lx,fx,jz) values(") +
         QuotedStr(row.dh) + comma + QString::number(row.zwId) + comma + QString::number(row.syId) + comma +
         QuotedStr(row.method) + comma + row.amount.toString() + comma + QuotedStr(row.paidAt) + comma +
         QuotedStr(row.zwDate) + comma + QuotedStr(row.operatorName) + comma + QuotedStr(row.remark) + comma +
         QString::number(row.lx) + comma + QString::number(row.fx) + comma + QString::number(row.jz) +
         QLatin1Char(')');
}

Payment paymentAt(const db::Query &query) {
  Payment p;
  p.id = query.fieldByName(QStringLiteral("id")).asInteger();
  p.method = query.fieldByName(QStringLiteral("zffs")).asString();
  p.amount = query.fieldByName(QStringLiteral("je")).asMoney();
  p.used = query.fieldByName(QStringLiteral("YJYE")).asMoney();
  p.used0 = query.fieldByName(QStringLiteral("YJYE0")).asMoney();
  p.paidAt = timeText(query.fieldByName(QStringLiteral("zfsj")).asDateTime());
  p.operatorName = query.fieldByName(QStringLiteral("czy")).asString();
  p.remark = query.fieldByName(QStringLiteral("bz")).asString();
  return p;
}

LedgerRow allocationRow(const QString &dh, qint64 zwId, const Payment &payment, Money part, const QString &zwDate,
                        int lx, int fx, int jz) {
  return LedgerRow{dh,     zwId,           payment.id,     payment.method, part, payment.paidAt,
                   zwDate, payment.operatorName, payment.remark, lx,    fx,   jz};
}

Money partFor(Money remaining, Money available) { return remaining >= available ? available : remaining; }

void openRows(db::Query &query, const QString &sql) {
  query.close();  // without a connection OpenQuery leaves the query as it was
  try {
    OpenQuery(query, sql);
  } catch (const db::Error &) {
    query.close();
  }
}

bool hasRow(const db::Query &query) { return query.active() && !query.eof(); }

db::ResultSet readRequired(const QString &sql) {
  if (!dm || !dm->adoConn) throw db::Error(QStringLiteral("Connection is closed"), sql);
  return dm->adoConn->select(sql);
}

void exec(const QString &sql) {
  if (!dm) throw db::Error(QStringLiteral("Connection is closed"), sql);
  dm->ExecSql(sql);
}

}  // namespace auditcore::ledger
