#pragma once

// The system-parameter table every program shares: named text values in
// 系统设置, the name in 项目 and the value in ZFCS. The code calls the table
// XTCS and the name column CSMC.

#include <QString>

namespace db {

// The table's and its name column's names in the database for the names the
// code uses; any other name as it is.
QString PhysicalName(const QString &logicalName);

}  // namespace db
