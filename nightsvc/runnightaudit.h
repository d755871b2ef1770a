#pragma once

#include <QString>

namespace nightsvc {

// The night audit of one business day ("yyyy-MM-dd") on the service's open
// connection: schema upgrade, night-audit time, then the audit library's
// night-audit transaction. 0 done; -2 no night-audit time ("未设置夜审时间");
// -99 rolled back, *errorText telling why. An error of the schema upgrade
// raises.
int RunNightAuditDay(const QString &day, const QString &operatorName, QString *errorText);

}  // namespace nightsvc
