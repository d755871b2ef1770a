#pragma once

#include <QString>

struct sqlite3;

namespace db::embedded {

// An index orders its entries by the comparison in force when they were
// written. A database file last written under another version of the engine's
// text comparisons has its indexes on those comparisons rebuilt here, before
// anything reads through them, and then carries the current version. A unique
// index whose rows the current comparison finds equal cannot be rebuilt as
// such: every row is kept, the table and key are logged, and a named index
// goes on without uniqueness. Failures are logged; the connection still opens.
// The connection's busy timeout is set to `busyTimeoutMs` on return.
void bringIndexesToCollationVersion(sqlite3 *handle, const QString &databaseName, int busyTimeoutMs);

}  // namespace db::embedded
