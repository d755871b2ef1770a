#pragma once

#include <QHostAddress>

#include <chrono>

#include "stationhub/protocol/machinenames.h"
#include "stationhub/protocol/session.h"
#include "stationhub/protocol/tcpserver.h"

namespace stationhub::protocol {

// A hotel has some tens of workstations; hundreds of connections at once are
// not workstations. A workstation may stay connected between commands, so
// only one silent for half an hour is dropped.
inline constexpr ConnectionLimits kWorkstationLimits{256, std::chrono::minutes(30)};

// The workstation server: the protocol on every connection, each on its own
// thread; the machine names of command 1 go through one shared database
// connection.
class WorkstationServer {
 public:
  explicit WorkstationServer(WorkstationServices services, ConnectionLimits limits = kWorkstationLimits);

  bool listen(const QHostAddress &address, quint16 port) { return tcp_.listen(address, port); }
  quint16 serverPort() const { return tcp_.serverPort(); }
  bool isListening() const { return tcp_.isListening(); }
  const QString &errorString() const { return tcp_.errorString(); }
  int errorNumber() const { return tcp_.errorNumber(); }
  void stop() { tcp_.stop(); }
  int openConnections() { return tcp_.openConnections(); }

 private:
  const WorkstationServices services_;
  YhlogMachineNames machineNames_;
  ThreadedTcpServer tcp_;  // last: stopped before the services go
};

}  // namespace stationhub::protocol
