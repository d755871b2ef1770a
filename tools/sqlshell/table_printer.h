#pragma once

#include <QString>

#include "db/core/resultset.h"

namespace tools {

// A result set as an aligned text table, wide (CJK) characters counted as two
// columns; NULL shows as "NULL", date-times as "yyyy-MM-dd HH:mm:ss".
QString formatTable(const db::ResultSet &result);

// A result set for scripts: a line of column names, then a line per row, the
// fields separated by tabs (a tab or line break inside a value becomes a blank).
QString formatTabs(const db::ResultSet &result);

}  // namespace tools
