#include "machinenames.h"

#include <QNetworkInterface>

#include "db/core/error.h"

namespace stationhub::protocol {

YhlogMachineNames::YhlogMachineNames(ConnectionFactory openConnection) : openConnection_(std::move(openConnection)) {}

YhlogMachineNames::~YhlogMachineNames() {
  if (connection_) connection_->close();
}

// Bound, not pasted: a name may hold any byte, a NUL included, and still be
// one value of one statement.
const QString YhlogMachineNames::kUpdateStatement = QStringLiteral("update yhlog set MacName=:name where ipadd=:address");

void YhlogMachineNames::storeMachineName(const QString &machineName, const QString &address) {
  const std::lock_guard lock(mutex_);
  if (!connection_ || !connection_->isOpen()) {
    if (!openConnection_) throw db::Error(QStringLiteral("No database for the workstation connections"));
    connection_ = openConnection_();
  }
  connection_->execute(kUpdateStatement, {{QStringLiteral("name"), machineName}, {QStringLiteral("address"), address}});
}

PeerAddressRule::PeerAddressRule() : local_(QNetworkInterface::allAddresses()) {}

QString PeerAddressRule::rowAddress(const QString &statedAddress, const QHostAddress &peer) const {
  const QHostAddress stated(statedAddress);
  if (!stated.isNull() && stated.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4)) return statedAddress;
  if (peer.isLoopback() && !stated.isNull()) {
    for (const QHostAddress &own : local_) {
      if (own.isEqual(stated, QHostAddress::ConvertV4MappedToIPv4)) return statedAddress;
    }
  }
  return peer.toString();
}

}  // namespace stationhub::protocol
