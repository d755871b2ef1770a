#include "frame.h"

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"
#include "auditlib/connect.h"
#include "auditlib/lasterror.h"

namespace auditlib {

int32_t runInFrame(const Frame &frame, int32_t dbKind, const QString &operatorName, const std::function<int32_t()> &work) {
  if (frame.operatorStored == OperatorStored::Before) auditcore::SysInfo.UserName = operatorName;
  auditcore::DataModuleScope dataModule;
  if (!ConnectAuditDb(dbKind)) return frame.failureCode;
  if (frame.upgradeSchema) auditcore::UpgradeReportSchema();
  if (frame.checkAuditTime && !auditcore::LoadAuditTime()) {
    setLastError(QStringLiteral("the night-audit time (system parameter GDt_ZWYSSJ) is not set"));
    return frame.failureCode;
  }
  if (frame.operatorStored == OperatorStored::After) auditcore::SysInfo.UserName = operatorName;
  return work();
}

}  // namespace auditlib
