#include "workstationserver.h"

#include "stationhub/protocol/sockettransport.h"

namespace stationhub::protocol {

WorkstationServer::WorkstationServer(WorkstationServices services, ConnectionLimits limits)
    : services_(std::move(services)),
      machineNames_(services_.openDatabase),
      tcp_(
          [this](int descriptor) {
            SocketTransport transport(descriptor);
            serveWorkstation(transport, machineNames_, services_);
          },
          limits) {}

}  // namespace stationhub::protocol
