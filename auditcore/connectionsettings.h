#pragma once

#include <QString>

#include "db/core/connection.h"

// Where the audit programs find their database.
namespace auditcore {

// The Access kind: the ODBC data source "daduzor" when unixODBC knows one, else
// the embedded database "daduzor" in the folder "data" of the program folder.
db::ConnectionSettings accessDataSource();

// The settings of database kind dbKind (0 Access, other SQL Server). For SQL
// Server they come from section FrmMain of the settings file, the stored
// password deciphered; with DZT "1" the account set of SysInfo.UserName
// replaces them, looked up on a connection of its own (errors raise).
db::ConnectionSettings auditConnectionSettings(int dbKind, const QString &iniFile);

// Gives the data module a connection with these settings and opens it; false
// after the failure message when it does not open.
bool openDataModuleConnection(const db::ConnectionSettings &settings);
void ShowConnectionFailed();

}  // namespace auditcore
