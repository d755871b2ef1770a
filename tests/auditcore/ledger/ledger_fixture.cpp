#include "ledger_fixture.h"

#include "auditcore/publicsys.h"
#include "auditcore/reportschema.h"
#include "db/core/field.h"
#include "platform/delphi.h"

using auditcore::QuotedStr;

namespace {

QString literal(const char *text) {
  return text ? QuotedStr(QString::fromUtf8(text)) : QStringLiteral("NULL");
}

QString number(const char *text) { return text ? QString::fromLatin1(text) : QStringLiteral("NULL"); }

QString money(const db::Field &field) { return field.isNull() ? QStringLiteral("NULL") : field.asMoney().toString(); }

}  // namespace

LedgerHotel::LedgerHotel(int dbKind)
    : db_(dbKind), clock_(platform::StrToDateTime(QStringLiteral("2024-05-02 11:45:00"))) {
  auditcore::UpgradeReportSchema();
  bill(QStringLiteral("R001"));
}

void LedgerHotel::exec(const QString &sql) { db_.connection().execute(sql); }

void LedgerHotel::bill(const QString &dh) {
  exec(QStringLiteral("insert into rzxx (dh, fh, iGZ) values (") + QuotedStr(dh) + QStringLiteral(", '8101', 0)"));
}

qint64 LedgerHotel::charge(const NewCharge &s) {
  exec(QStringLiteral("insert into zwb (dh, xmlx, xmdm, je, fk, fk2, syids, rzrq, fkfs, fksj, YFJE) values (") +
       literal(s.dh) + ',' + literal(s.xmlx) + ',' + literal(s.xmdm) + ',' + number(s.je) + ',' +
       QString::number(s.fk) + ',' + QString::number(s.fk2) + ',' + literal(s.syids) + ',' + literal(s.rzrq) + ',' +
       literal(s.fkfs) + ',' + literal(s.fksj) + ',' + number(s.yfje) + ')');
  return db_.count(QStringLiteral("select max(id) from zwb"));
}

qint64 LedgerHotel::payment(const NewPayment &s) {
  exec(QStringLiteral("insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz, YJYE, YJYE0) values (") + literal(s.dh) +
       ',' + literal(s.zwlx) + ',' + literal(s.zffs) + ',' + number(s.je) + ',' + literal(s.zfsj) +
       QStringLiteral(", '前台'") + ',' + literal(s.bz) + ',' + number(s.yjye) + ',' + number(s.yjye) + ')');
  return db_.count(QStringLiteral("select max(id) from syb"));
}

QStringList LedgerHotel::rows(const QString &dh) {
  const db::ResultSet r = db_.connection().select(
      QStringLiteral("select zwid, syid, fkfs, fkje, bz, lx, fx, jz from zwsyb where dh=") + QuotedStr(dh) +
      QStringLiteral(" order by id"));
  QStringList out;
  for (int i = 0; i < r.rowCount(); ++i) {
    out << QStringLiteral("%1 %2 %3 %4 %5 %6/%7/%8")
               .arg(r.field(i, 0).asString(), r.field(i, 1).asString(), r.field(i, 2).asString(),
                    money(r.field(i, 3)), r.field(i, 4).asString(), r.field(i, 5).asString(),
                    r.field(i, 6).asString(), r.field(i, 7).asString());
  }
  return out;
}

QString LedgerHotel::rowField(const QString &column, const QString &where) {
  const db::ResultSet r = db_.connection().select(QStringLiteral("select ") + column +
                                                  QStringLiteral(" from zwsyb where ") + where);
  if (r.rowCount() != 1) return QStringLiteral("<%1 rows>").arg(r.rowCount());
  const db::Field f = r.field(0, 0);
  if (f.value().typeId() == QMetaType::QDateTime || column.contains(QLatin1String("date"))) {
    return platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), f.asDateTime());
  }
  return f.asString();
}

QString LedgerHotel::chargeState(qint64 id) {
  const db::ResultSet r =
      db_.connection().select(QStringLiteral("select YFJE, syids from zwb where id=") + QString::number(id));
  return money(r.field(0, 0)) + ' ' + r.field(0, 1).asString();
}

QString LedgerHotel::paymentState(qint64 id) {
  const db::ResultSet r =
      db_.connection().select(QStringLiteral("select YJYE, YJYE0 from syb where id=") + QString::number(id));
  return money(r.field(0, 0)) + ' ' + money(r.field(0, 1));
}

QString sumText(LedgerHotel &hotel, const QString &where) {
  const db::ResultSet r = hotel.database().connection().select(QStringLiteral("select sum(fkje) from zwsyb where ") + where);
  return r.field(0, 0).asMoney().toString();
}

QStringList texts(const std::vector<const char *> &items) {
  QStringList out;
  for (const char *item : items) out << QString::fromUtf8(item);
  return out;
}
