#include "db/module/sysparams.h"

namespace db {

QString PhysicalName(const QString &logicalName) {
  if (logicalName == QLatin1String("XTCS")) return QStringLiteral("系统设置");
  if (logicalName == QLatin1String("CSMC")) return QStringLiteral("项目");
  return logicalName;
}

}  // namespace db
