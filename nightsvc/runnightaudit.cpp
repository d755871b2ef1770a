#include "runnightaudit.h"

#include "auditcore/businessday.h"
#include "auditcore/nightaudit.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"

namespace nightsvc {

int RunNightAuditDay(const QString &day, const QString &operatorName, QString *errorText) {
  errorText->clear();
  auditcore::SysInfo.UserName = operatorName;
  auditcore::UpgradeReportSchema(auditcore::ShiftHandInColumns::Leave);
  auditcore::LoadAuditTime();
  if (auditcore::SysInfo.AuditTime.isEmpty()) {
    *errorText = QStringLiteral("未设置夜审时间");
    return -2;
  }
  try {
    auditcore::RunNightAudit(day, auditcore::NightAuditSteps::WithLastAuditTime);
    return 0;
  } catch (const std::exception &e) {
    *errorText = QString::fromUtf8(e.what());
    return -99;
  }
}

}  // namespace nightsvc
