#pragma once

#include <QString>

// The entries of "logins.ini", the list of logins of a folder of embedded
// databases: one line per user, the password's salted yescrypt hash
// ("$y$..."). Entries of the older form, the bare SHA-256 hex digest of the
// password, are still accepted but should be renewed.
namespace db {

enum class LoginCheck { Accepted, AcceptedOldForm, Refused };

// A new entry for the password, with a fresh random salt. Cost 1 (fastest)
// to 11; 0 takes the library's default, about a tenth of a second a check.
QString loginEntryFor(const QString &password, int cost = 0);

LoginCheck checkLoginEntry(const QString &entry, const QString &password);

}  // namespace db
