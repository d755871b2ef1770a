#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

#include "db/core/connection.h"

namespace stationhub::protocol {

// Where command 1 stores a workstation's machine name.
class MachineNameStore {
 public:
  virtual ~MachineNameStore() = default;
  // Sets the machine name of the yhlog rows of an address; throws on failure.
  virtual void storeMachineName(const QString &machineName, const QString &address) = 0;
};

// Opens a database connection for the calling thread; throws db::Error.
using ConnectionFactory = std::function<std::unique_ptr<db::Connection>()>;

// The yhlog rows, on one database connection that every workstation
// connection shares, one statement at a time: the number of peers never
// decides how many database connections the server holds. The connection
// opens at the first use and again after it was lost.
class YhlogMachineNames final : public MachineNameStore {
 public:
  explicit YhlogMachineNames(ConnectionFactory openConnection);
  ~YhlogMachineNames() override;
  void storeMachineName(const QString &machineName, const QString &address) override;

  // The statement, with the name and the address bound as values.
  static const QString kUpdateStatement;

 private:
  ConnectionFactory openConnection_;
  std::mutex mutex_;
  std::unique_ptr<db::Connection> connection_;
};

// Which address's rows command 1 may name: the address the workstation
// states, when the connection really comes from it, else the address the
// connection comes from. A connection over loopback comes from this machine,
// so any address of this machine may be stated on it.
class PeerAddressRule {
 public:
  // The addresses of this machine; by default those the host reports.
  PeerAddressRule();
  explicit PeerAddressRule(QList<QHostAddress> localAddresses) : local_(std::move(localAddresses)) {}

  QString rowAddress(const QString &statedAddress, const QHostAddress &peer) const;

 private:
  QList<QHostAddress> local_;
};

}  // namespace stationhub::protocol
