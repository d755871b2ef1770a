#pragma once

#include <QString>

// The process-wide values of the audit programs. The front desk calls the
// library many times in one process, and some exports rely on what an earlier
// call loaded (the night-audit time, for one), so these outlive each call.
namespace auditcore {

struct TSysInfo {
  QString AppPath;    // program folder, with a trailing separator
  QString UserName;   // the current operator
  QString AuditTime;  // night-audit time of day, "HH:mm"
  int DbKind = 1;     // 0 = Access through the ODBC data source, other = SQL Server
  int AuditMode = 0;  // the view the data-changed test compares
  int YJSJFlag = 0;   // "iYJSJ" of "Setting.ini"
};

extern TSysInfo SysInfo;

// Report periods of the report windows.
extern int ReportDayOffset1;
extern int ReportDayOffset2;
extern QString ReportTime1;
extern QString ReportTime2;

// The posting-time column of zwb used by the charge filters of the audit library.
extern QString ChargeDateColumn;

inline bool isAccess() { return SysInfo.DbKind == 0; }

}  // namespace auditcore
