#pragma once

#include <QString>

#include "stationhub/protocol/machinenames.h"
#include "stationhub/protocol/transport.h"

namespace stationhub::protocol {

// What the workstation connections share: read-only once the server runs.
struct WorkstationServices {
  ConnectionFactory openDatabase;  // for the machine names, opened when first needed
  QString iniFile;                 // "Setting.ini"
  PeerAddressRule addressRule;
};

// Serves one workstation connection: reads command after command and serves
// each completely before the next, until the peer closes the connection or
// serving it fails.
void serveWorkstation(Transport &transport, MachineNameStore &store, const WorkstationServices &services);

}  // namespace stationhub::protocol
