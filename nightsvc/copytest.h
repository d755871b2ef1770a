#pragma once

#include <QDateTime>
#include <QString>

// One running copy of the service in the whole hotel: the running copy keeps
// its address and the database time in two system parameters, and a start
// that finds them fresh is refused.
namespace nightsvc {

// Whether a heartbeat stored as runIp and runTimeText is less than ten whole
// seconds away from serverNow, on either side. An empty address or a time
// that is no date-time text never counts.
bool heartbeatIsFresh(const QString &runIp, const QString &runTimeText, const QDateTime &serverNow);

// Reads the stored heartbeat and the database time; *runIp gets the stored address.
bool IsOtherCopyRunning(QString *runIp);

// The message of a refused start.
QString otherCopyMessage(const QString &runIp, const QString &localIp);

}  // namespace nightsvc
