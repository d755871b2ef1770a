#include "nightaudit.h"

#include <QElapsedTimer>

#include <exception>
#include <optional>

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

// Runs one day's work in its own transaction and logs the outcome with the
// time spent waiting for the write lock (the front desk's writes) apart from
// the time of the work itself, which is how long the front desk waits for it.
template <typename Work>
void inLoggedTransaction(const char *what, const QString &day, Work work) {
  QElapsedTimer timer;
  timer.start();
  std::optional<db::Transaction> transaction;
  try {
    transaction.emplace(*dm->adoConn);
  } catch (const db::Error &e) {
    qCWarning(lcAudit).noquote() << what << day << "could not begin after waiting" << timer.elapsed()
                                 << "ms for the write lock:" << e.message();
    throw db::Error(QStringLiteral("could not begin its transaction: ") + e.message(), e.sql(), e.kind(), e.position());
  }
  const qint64 waited = timer.restart();
  try {
    work();
    transaction->commit();
  } catch (const std::exception &e) {
    qCWarning(lcAudit).noquote() << what << day << "failed after" << timer.elapsed() << "ms and was rolled back:"
                                 << QString::fromUtf8(e.what());
    throw;
  }
  qCInfo(lcAudit).noquote() << what << day << "committed in" << timer.elapsed() << "ms after waiting" << waited
                            << "ms for the write lock";
}

void clearDayReports(const QString &day) {
  for (const char *table : {"Rep_KF_YY", "Rep_KF_FK", "Rep_KF_YYSR", "Rep_KF_FWFX"}) {
    dm->ExecSql(QStringLiteral("delete from %1 where idate=").arg(QLatin1String(table)) + QuoteDateText(day));
  }
}

void nightAuditWork(const QString &day, const NightAuditOptions &options) {
  const QString next = AuditableDay(day).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
  if (options.clearDayFirst) clearDayReports(day);
  CreateDayReports(day);
  SetSysParam(QStringLiteral("CurrYYR"), next);
  dm->WriteSysLog(QStringLiteral("夜审"), options.logRemark);
  if (options.lastAuditTime) {
    SetSysParam(QStringLiteral("LastYSSJ"), platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), options.lastAuditTime()));
  }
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
  inLoggedTransaction("night audit of", day, [&] { nightAuditWork(day, options); });
}

void RebuildDayReports(const QString &day) {
  requireConnection();
  AuditableDay(day);
  inLoggedTransaction("report rebuild of", day, [&] { CreateDayReports(day); });
}

}  // namespace auditcore
