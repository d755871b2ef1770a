#include "nightaudit.h"

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/report/dayreports.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "platform/clock.h"
#include "platform/delphi.h"

namespace auditcore {

void RunNightAudit(const QString &day, NightAuditSteps steps) {
  if (!dm || !dm->adoConn) throw db::Error(QStringLiteral("Connection is closed"));
  const QString next = AuditableDay(day).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
  db::Transaction transaction(*dm->adoConn);
  CreateDayReports(day);
  SetSysParam(QStringLiteral("CurrYYR"), next);
  dm->WriteSysLog(QStringLiteral("夜审"), QStringLiteral("夜审, 营业日：") + day);
  if (steps == NightAuditSteps::WithLastAuditTime) {
    SetSysParam(QStringLiteral("LastYSSJ"), platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), platform::now()));
  }
  transaction.commit();
}

void RebuildDayReports(const QString &day) {
  if (!dm || !dm->adoConn) throw db::Error(QStringLiteral("Connection is closed"));
  AuditableDay(day);
  db::Transaction transaction(*dm->adoConn);
  CreateDayReports(day);
  transaction.commit();
}

}  // namespace auditcore
