#include "daydatachanged.h"

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "platform/delphi.h"

namespace auditlib {
namespace {

using auditcore::SysInfo;

// The first column of the statement's first row as money (an empty sum is 0).
platform::Money sumOf(const QString &sql) {
  db::Query &query = auditcore::dm->qryTemp;
  query.close();  // a connection that is not open leaves the query as it was
  auditcore::OpenQuery(query, sql);
  if (!query.active() || query.fieldCount() == 0) {
    throw db::Error(QStringLiteral("Field index out of range"), sql);
  }
  return query.isEmpty() ? platform::Money() : query.field(0).asMoney();
}

}  // namespace

int DayDataChanged(const QString &dateText) {
  // Stay lines only: the summary rows of member top-ups and account settlements
  // (bill number empty) hold payments, which no charge total contains.
  const platform::Money reported =
      sumOf(QStringLiteral("select sum(hj) from rep_kf_yy where iflag=") + QString::number(SysInfo.AuditMode) +
            QStringLiteral(" and idate=") + auditcore::QuoteDateText(dateText) + QStringLiteral(" and dh<>''"));
  const QDateTime end = platform::StrToDateTime(dateText + QLatin1Char(' ') + SysInfo.AuditTime + QStringLiteral(":00"));
  const QDateTime start = end.addDays(-1);
  const QString window = auditcore::SqlBetween(start, end);
  const QString charges =
      SysInfo.AuditMode == 0
          ? QStringLiteral(" from zwb where xmlx<>'押金' and xmlx<>'定金' and ") + auditcore::ChargeDateColumn +
                QLatin1Char(' ') + window
          // A charge of a stay checked out in the window: bill and room both
          // the stay's (joined alone, bill D003 room 8201 read as bill D0038
          // room 201), their joined texts alike too, as padded char columns
          // have always been told apart.
          : QStringLiteral(" from zwb where xmlx<>'押金' and xmlx<>'定金' and exists(select null from rzmx a, rzxx b "
                           "where a.dh=zwb.dh and a.fh=zwb.fh and a.dh+a.fh=zwb.dh+zwb.fh and a.zt=2 and b.zt=2 and "
                           "a.dh=b.dh  and lddate ") +
                window + QLatin1Char(')');
  // The report counts the house bill's other charges at list price (what was
  // taken off them is a payment there), so the charges count them so too.
  const QString houseOthers = charges + QStringLiteral(" and dh='Z00001' and xmlx<>'房租'");
  const platform::Money charged = sumOf(QStringLiteral("select sum(je)") + charges) -
                                  sumOf(QStringLiteral("select sum(je)") + houseOthers) +
                                  sumOf(QStringLiteral("select sum(dj*sl)") + houseOthers);
  if (reported != charged) return 1;
  return auditcore::GetServerTime() <= end ? 1 : 0;
}

}  // namespace auditlib
