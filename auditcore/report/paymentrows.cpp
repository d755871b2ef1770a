#include "paymentrows.h"

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/report/allocation.h"
#include "auditcore/report/messageloop.h"
#include "auditcore/report/reportsql.h"
#include "auditcore/sysinfo.h"

namespace auditcore {
namespace {

using reportsql::Q;
using reportsql::ReportDay;

const QString kNotDeposit = QStringLiteral(" and xmlx<>'押金' and xmlx<>'定金'");
const QString kNoOnSpotPayment = QStringLiteral(" and bz<>'消费付现' and bz<>'部分结账'");

QString billIs(const QString &dh) { return QStringLiteral(" dh=") + Q(dh); }

// Charges paid on the spot often arrive without a method; the report groups
// by method, so the day's such charges get theirs written back to zwb.
void fillOnSpotPayMethods(const QString &dh, const ReportDay &day) {
  db::Query charges = reportsql::readRows(
      QStringLiteral("select * from zwb where") + billIs(dh) + QStringLiteral(" and fk2=1 and rzrq ") + day.window +
      QStringLiteral(" and fksj ") + day.window + kNotDeposit + QStringLiteral(" and ") +
      SqlIsNullEmpty(QStringLiteral("fkfs")) + QLatin1Char('=') + Q(QString()) + QStringLiteral(" order by id"));
  for (charges.first(); !charges.eof(); charges.next()) {
    const QString method = LookupOnSpotPayMethod(dh, charges.fieldByName(QStringLiteral("fh")).asString(),
                                                 charges.fieldByName(QStringLiteral("fksj")).asDateTime());
    charges.edit();
    charges.setFieldValue(QStringLiteral("fkfs"), method);
    charges.post();
  }
}

// Charges paid on the spot: one row each, under the further condition given.
void insertOnSpotRows(const QString &dh, const QString &dateText, const QString &condition, int iFlag) {
  dm->ExecSql(QStringLiteral("insert into Rep_KF_FK(idate, dh, fh, zfsj, xmlx, xmlb, zffs, je, iflag) select ") +
              Q(dateText) + QStringLiteral(",dh,zfh,") + QStringLiteral("rzrq, xmlx, xmlb, fkfs, je, ") +
              QString::number(iFlag) + QStringLiteral(" from zwb where") + billIs(dh) + QStringLiteral(" and fk2=1 ") +
              condition + kNotDeposit);
}

// The house bill's write-offs: list price minus amount of its on-the-spot charges.
void insertHouseWriteOffs(const QString &dh, const ReportDay &day, int iFlag) {
  dm->ExecSql(QStringLiteral("insert into Rep_KF_FK(idate, dh, fh, zfsj, xmlx, xmlb, zffs, je, iflag) select ") +
              Q(day.text) + QStringLiteral(",dh,zfh,") + QStringLiteral("rzrq, xmlx, xmlb, '抹零', dj*sl-je, ") +
              QString::number(iFlag) + QStringLiteral(" from zwb where") + billIs(dh) +
              QStringLiteral(" and fk2=1 and rzrq ") + day.window + QStringLiteral(" and fksj ") + day.window +
              QStringLiteral(" and dj*sl<>je"));
}

std::vector<OutstandingAmount> readOutstanding(const QString &dh, const ReportDay &day) {
  std::vector<OutstandingAmount> list;
  db::Query rows = reportsql::readRows(
      QStringLiteral("select je,fh from Rep_KF_FK where iflag=0 and zffs='结欠' and  idate ") +
      day.previousDayClause() + QStringLiteral(" and") + billIs(dh) + QStringLiteral(" order by id"));
  for (rows.first(); !rows.eof(); rows.next()) {
    list.push_back({rows.fieldByName(QStringLiteral("je")).asMoney(), rows.fieldByName(QStringLiteral("fh")).asString()});
  }
  return list;
}

// Funds, smallest amount first; equal amounts by time, then record number, so
// every run and both database kinds allocate alike. "union all": two payments
// alike in every column are still two payments.
std::vector<Fund> readFunds(const QString &sql) {
  std::vector<Fund> list;
  db::Query rows = reportsql::readRows(sql);
  for (rows.first(); !rows.eof(); rows.next()) {
    list.push_back({rows.fieldByName(QStringLiteral("zffs")).asString(),
                    rows.fieldByName(QStringLiteral("je")).asMoney(),
                    reportsql::timeText(rows.fieldByName(QStringLiteral("zfsj")))});
  }
  return list;
}

std::vector<Charge> readCharges(const QString &sql) {
  std::vector<Charge> list;
  db::Query rows = reportsql::readRows(sql);
  for (rows.first(); !rows.eof(); rows.next()) {
    list.push_back({rows.fieldByName(QStringLiteral("zfh")).asString(), rows.fieldByName(QStringLiteral("xmlx")).asString(),
                    rows.fieldByName(QStringLiteral("xmlb")).asString(),
                    reportsql::timeText(rows.fieldByName(QStringLiteral("rzrq"))),
                    rows.fieldByName(QStringLiteral("je")).asMoney()});
  }
  return list;
}

void writeAllocation(const QString &dh, const AllocationInput &input, int iFlag) {
  for (const PaymentRow &row : AllocatePayments(input)) {
    InsertPaymentRow(dh, row.fh, input.dayText, row.xmlx, row.xmlb, row.zffs, row.zfsj, row.je, iFlag);
    yieldToMessageLoop();
  }
}

void allocatePostingView(const QString &dh, const QString &fh, const ReportDay &day) {
  AllocationInput input{PaymentView::PostingDate, fh, day.text, readOutstanding(dh, day), {}, {}};
  input.funds = readFunds(
      QStringLiteral("select id, zffs, je, zfsj, fh from Rep_KF_FK where iflag=0 and xmlx='结余' and idate") +
      day.previousDayClause() + QStringLiteral(" and") + billIs(dh) +
      QStringLiteral(" union all select id, zffs, je, zfsj, zfh from syb where zfsj ") + day.window +
      QStringLiteral(" and") + billIs(dh) + kNoOnSpotPayment +
      QStringLiteral(" union all select id,'抹零',mlje,tfsj,zdfh from rzxx where zt=2 and mlje<>0 and tfsj ") +
      day.window + QStringLiteral(" and") + billIs(dh) + QStringLiteral(" order by je, zfsj, id"));
  input.charges = readCharges(QStringLiteral("select * from zwb where rzrq ") + day.window + QStringLiteral(" and") +
                              billIs(dh) + QStringLiteral(" and (") + SqlIsNullZero(QStringLiteral("fk2")) +
                              QStringLiteral("=0 or (fk2=1 and fksj not ") + day.window + QStringLiteral(")) ") +
                              kNotDeposit + QStringLiteral(" order by id"));
  writeAllocation(dh, input, 0);
}

void allocateCheckoutView(const QString &dh, const QString &fh, const ReportDay &day) {
  AllocationInput input{PaymentView::Checkout, fh, day.text, {}, {}, {}};
  input.funds = readFunds(QStringLiteral("select id, zffs, je, zfsj, zfh from syb where") + billIs(dh) +
                          kNoOnSpotPayment +
                          QStringLiteral(" union all select id,'抹零',mlje,tfsj,zdfh from rzxx where zt=2 and mlje<>0 ") +
                          QStringLiteral(" and") + billIs(dh) + QStringLiteral(" order by je, zfsj, id"));
  input.charges = readCharges(QStringLiteral("select * from zwb where  ") + billIs(dh) + QStringLiteral(" and ") +
                              SqlIsNullZero(QStringLiteral("fk2")) + QStringLiteral("=0") + kNotDeposit +
                              QStringLiteral(" order by id"));
  writeAllocation(dh, input, 1);
}

}  // namespace

QString LookupOnSpotPayMethod(const QString &dh, const QString & /*fh*/, const QDateTime &paidAt) {
  const db::Query rows = reportsql::readRows(
      QStringLiteral("select zffs from syb where") + billIs(dh) + QStringLiteral(" and zfsj ") +
      SqlBetween(paidAt.addSecs(-3), paidAt.addSecs(3)) +
      QStringLiteral(" and (bz='消费付现' or bz='部分结账') order by zfsj, id"));
  if (rows.isEmpty()) return QStringLiteral("现金");
  return rows.fieldByName(QStringLiteral("zffs")).asString();
}

void InsertPaymentRow(const QString &dh, const QString &fh, const QString &dateText, const QString &xmlx,
                      const QString &xmlb, const QString &zffs, const QString &zfsj, platform::Money je, int iFlag) {
  if (je.isZero()) return;
  const QString idate = isAccess() ? QLatin1Char('#') + dateText + QLatin1Char('#') : Q(dateText);
  // Without a payment time the column is left out on both kinds: SQL Server
  // would read an empty text as 1900-01-01.
  const bool withTime = !zfsj.isEmpty();
  QString sql = withTime ? QStringLiteral("insert into Rep_KF_FK(idate, dh, fh, zfsj, xmlx, xmlb,zffs, je, iFlag) values(")
                         : QStringLiteral("insert into Rep_KF_FK(idate, dh, fh, xmlx, xmlb,zffs, je, iFlag) values(");
  QStringList values{idate, Q(dh), Q(fh)};
  if (withTime) values << Q(zfsj);
  values << Q(xmlx) << Q(xmlb) << Q(zffs) << je.toString() << QString::number(iFlag);
  sql += values.join(QLatin1Char(',')) + QLatin1Char(')');
  dm->ExecSql(sql);
}

void BuildPostingViewPayments(const QString &dh, const QString &fh, const QString &dateText,
                              const QDateTime &windowStart, const QDateTime &windowEnd) {
  const ReportDay day = ReportDay::of(dateText, windowStart, windowEnd);
  fillOnSpotPayMethods(dh, day);
  const QString inWindow = QStringLiteral("and rzrq ") + day.window + QStringLiteral(" and fksj ") + day.window;
  insertOnSpotRows(dh, day.text, inWindow, 0);
  if (dh == reportsql::kHouseBill) {
    insertHouseWriteOffs(dh, day, 0);
    return;
  }
  allocatePostingView(dh, fh, day);
}

void BuildCheckoutViewPayments(const QString &dh, const QString &fh, const QString &dateText,
                               const QDateTime &windowStart, const QDateTime &windowEnd) {
  const ReportDay day = ReportDay::of(dateText, windowStart, windowEnd);
  if (dh == reportsql::kHouseBill) {
    insertOnSpotRows(dh, day.text, QStringLiteral(" and rzrq ") + day.window, 1);
    insertHouseWriteOffs(dh, day, 1);
    return;
  }
  insertOnSpotRows(dh, day.text, QString(), 1);
  allocateCheckoutView(dh, fh, day);
}

}  // namespace auditcore
