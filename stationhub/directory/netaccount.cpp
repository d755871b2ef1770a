#include "netaccount.h"

#include "cipher/softkey.h"
#include "stationhub/sysinfo.h"
#include "stationhub/vkdbfun.h"

namespace stationhub {
namespace {

constexpr char kEncipheredMark[] = "TEA:";
const QString kUserKey = QStringLiteral("Net_UserName");
const QString kPasswordKey = QStringLiteral("Net_UserPsw");

}  // namespace

QString storedNetPassword(const QString &password) {
  if (password.isEmpty()) return QString();
  return QLatin1String(kEncipheredMark) + cipher::EncryptStoredPassword(password);
}

QString netPasswordFromStored(const QString &stored) {
  if (!stored.startsWith(QLatin1String(kEncipheredMark))) return stored;
  return cipher::DecryptStoredPassword(stored.mid(int(sizeof(kEncipheredMark)) - 1));
}

void loadNetAccount() {
  SysInfo.NetUser = GetSysParam(kUserKey, QString());
  SysInfo.NetPassword = netPasswordFromStored(GetSysParam(kPasswordKey, QString()));
}

void saveNetAccount(const QString &user, const QString &password) {
  SetSysParam(kUserKey, user);
  SetSysParam(kPasswordKey, storedNetPassword(password));
  SysInfo.NetUser = user;
  SysInfo.NetPassword = password;
}

}  // namespace stationhub
