#include "nightaudit.h"

#include <QElapsedTimer>

#include <exception>

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/report/dayreports.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "platform/logging.h"

namespace auditcore {
namespace {

void requireConnection() {
  if (!dm || !dm->adoConn) throw db::Error(QStringLiteral("Connection is closed"));
}

// Runs one day's transaction and logs its outcome and how long it took.
template <typename Work>
void logged(const char *what, const QString &day, Work work) {
  QElapsedTimer timer;
  timer.start();
  try {
    work();
  } catch (const std::exception &e) {
    qCWarning(lcAudit).noquote() << what << day << "failed after" << timer.elapsed() << "ms and was rolled back:"
                                 << QString::fromUtf8(e.what());
    throw;
  }
  qCInfo(lcAudit).noquote() << what << day << "committed in" << timer.elapsed() << "ms";
}

void clearDayReports(const QString &day) {
  for (const char *table : {"Rep_KF_YY", "Rep_KF_FK", "Rep_KF_YYSR", "Rep_KF_FWFX"}) {
    dm->ExecSql(QStringLiteral("delete from %1 where idate=").arg(QLatin1String(table)) + QuoteDateText(day));
  }
}

void runNightAuditTransaction(const QString &day, const NightAuditOptions &options) {
  db::Transaction transaction(*dm->adoConn);
  const QString next = AuditableDay(day).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
  if (options.clearDayFirst) clearDayReports(day);
  CreateDayReports(day);
  SetSysParam(QStringLiteral("CurrYYR"), next);
  dm->WriteSysLog(QStringLiteral("夜审"), options.logRemark);
  if (options.lastAuditTime) {
    SetSysParam(QStringLiteral("LastYSSJ"), platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), options.lastAuditTime()));
  }
  transaction.commit();
}

}  // namespace

void RunNightAudit(const QString &day, NightAuditSteps steps) {
  NightAuditOptions options;
  options.logRemark = QStringLiteral("夜审, 营业日：") + day;
  if (steps == NightAuditSteps::WithLastAuditTime) options.lastAuditTime = [] { return platform::now(); };
  RunNightAudit(day, options);
}

void RunNightAudit(const QString &day, const NightAuditOptions &options) {
  requireConnection();
  logged("night audit of", day, [&] { runNightAuditTransaction(day, options); });
}

void RebuildDayReports(const QString &day) {
  requireConnection();
  AuditableDay(day);
  logged("report rebuild of", day, [&] {
    db::Transaction transaction(*dm->adoConn);
    CreateDayReports(day);
    transaction.commit();
  });
}

}  // namespace auditcore
