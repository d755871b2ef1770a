#include "copytest.h"

#include "auditcore/publicsys.h"
#include "auditcore/sysparam.h"
#include "platform/delphi.h"

namespace nightsvc {

bool heartbeatIsFresh(const QString &runIp, const QString &runTimeText, const QDateTime &serverNow) {
  if (runIp.isEmpty() || runTimeText.isEmpty() || !auditcore::IsDateTimeText(runTimeText)) return false;
  const qint64 apart = std::abs(platform::StrToDateTime(runTimeText).msecsTo(serverNow));
  return apart / 1000 < 10;
}

bool IsOtherCopyRunning(QString *runIp) {
  *runIp = auditcore::GetSysParam(QStringLiteral("ServerRunIP"), QString());
  const QString runTime = auditcore::GetSysParam(QStringLiteral("ServerRunTime"), QString());
  return heartbeatIsFresh(*runIp, runTime, auditcore::GetServerTime());
}

QString otherCopyMessage(const QString &runIp, const QString &localIp) {
  if (runIp == localIp) return QStringLiteral("宾馆系统服务端已经启动");
  return QStringLiteral("宾馆系统服务端已经在[") + runIp + QStringLiteral("]启动");
}

}  // namespace nightsvc
