#include "nightaudit.h"

#include <QElapsedTimer>

#include <exception>

#include "auditcore/datamodule.h"
#include "auditcore/report/dayreports.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "platform/logging.h"

namespace auditcore {
namespace {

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

void runNightAuditTransaction(const QString &day, NightAuditSteps steps) {
  db::Transaction transaction(*dm->adoConn);
  const QString next = platform::StrToDateTime(day).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
  CreateDayReports(day);
  SetSysParam(QStringLiteral("CurrYYR"), next);
  dm->WriteSysLog(QStringLiteral("夜审"), QStringLiteral("夜审, 营业日：") + day);
  if (steps == NightAuditSteps::WithLastAuditTime) {
    SetSysParam(QStringLiteral("LastYSSJ"), platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), platform::now()));
  }
  transaction.commit();
}

}  // namespace

void RunNightAudit(const QString &day, NightAuditSteps steps) {
  if (!dm || !dm->adoConn) throw db::Error(QStringLiteral("Connection is closed"));
  logged("night audit of", day, [&] { runNightAuditTransaction(day, steps); });
}

void RebuildDayReports(const QString &day) {
  if (!dm || !dm->adoConn) throw db::Error(QStringLiteral("Connection is closed"));
  logged("report rebuild of", day, [&] {
    db::Transaction transaction(*dm->adoConn);
    CreateDayReports(day);
    transaction.commit();
  });
}

}  // namespace auditcore
