#include "localaddress.h"

#include <QNetworkInterface>

namespace platform {

QString localAddressText() {
  for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) return address.toString();
  }
  return QStringLiteral("127.0.0.1");
}

}  // namespace platform
