#include "autoroomcheck.h"

#include <QLabel>
#include <QProgressBar>

#include <cmath>
#include <exception>
#include <memory>

#include "auditcore/businessday.h"
#include "auditcore/nightaudit.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysparam.h"
#include "auditlib/application.h"
#include "auditlib/lasterror.h"
#include "auditlib/ui/waitfrm.h"
#include "platform/clock.h"
#include "platform/delphi.h"

namespace auditlib {
namespace {

// Whole days between two moments, the fraction dropped.
qint64 daysBetween(const QDateTime &a, const QDateTime &b) {
  return static_cast<qint64>(std::floor(std::fabs(static_cast<double>(a.msecsTo(b))) / 86400000.0));
}

}  // namespace

int32_t catchUpNightAudits() {
  try {
    QDateTime day = auditcore::GetBusinessDay();
    const qint64 outstanding = daysBetween(platform::now(), day);
    if (outstanding < 1 || !(platform::now() > day)) return 0;

    // A host without a widget application, or calling from another thread, gets
    // the audit without the progress window.
    std::unique_ptr<TfrmWait> wait;
    if (canShowWindows()) {
      wait = std::make_unique<TfrmWait>();
      wait->pro->setRange(0, static_cast<int>(outstanding + 1));
      wait->pro->setValue(0);
      wait->show();
      wait->repaintNow();
    }
    bool audited = false;
    int32_t result = 0;
    for (int pass = 0; pass < 2 && platform::now() > day; ++pass) {
      const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
      try {
        auditcore::RunNightAudit(dayText, auditcore::NightAuditSteps::WithoutLastAuditTime);
      } catch (const std::exception &e) {
        // The failed day stays the business day; the days after it wait for it.
        setLastError(QStringLiteral("the night audit of %1 failed and was rolled back: %2")
                         .arg(dayText, QString::fromUtf8(e.what())));
        result = -99;
        break;
      }
      audited = true;
      if (wait) {
        wait->lblDay->setText(QStringLiteral("正在处理营业日：") + dayText);
        wait->stepIt();
        wait->repaintNow();
      }
      day = day.addDays(1);
    }
    wait.reset();
    if (audited) {
      auditcore::SetSysParam(QStringLiteral("LastYSSJ"),
                             platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), platform::now()));
    }
    return result;
  } catch (const auditcore::BusinessDayError &e) {
    // Without a readable business day no day can be chosen safely: say so
    // rather than audit from some other day.
    setLastError(e.message());
    auditcore::ShowInfo(e.message());
    return -99;
  } catch (const std::exception &e) {
    setLastError(QStringLiteral("the catch-up of the night audits failed: %1").arg(QString::fromUtf8(e.what())));
    return -99;
  }
}

}  // namespace auditlib
