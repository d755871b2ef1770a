#pragma once

#include <QString>

// The online directory's account in the system parameters "Net_UserName" and
// "Net_UserPsw". The password has to be sent to the service, so it is kept
// enciphered under the installation's settings key rather than hashed; a value
// stored in plain text by an older version still reads.
namespace stationhub {

QString storedNetPassword(const QString &password);
QString netPasswordFromStored(const QString &stored);

// Reads the account into SysInfo.
void loadNetAccount();
// Stores the account and puts it into SysInfo.
void saveNetAccount(const QString &user, const QString &password);

}  // namespace stationhub
