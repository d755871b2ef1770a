#include "reportperiod.h"

#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"

namespace auditlib {

void LoadReportPeriodSettings() {
  using auditcore::GetSysParam;
  auditcore::ReportDayOffset1 = auditcore::StrToIntSafe(GetSysParam(QStringLiteral("GInt_BBT1"), QStringLiteral("0")), 0);
  auditcore::ReportDayOffset2 = auditcore::StrToIntSafe(GetSysParam(QStringLiteral("GInt_BBT2"), QStringLiteral("0")), 0);
  auditcore::ReportTime1 = GetSysParam(QStringLiteral("GDt_BBT1"), QStringLiteral("00:00"));
  auditcore::ReportTime2 = GetSysParam(QStringLiteral("GDt_BBT2"), QStringLiteral("23:59"));
}

}  // namespace auditlib
