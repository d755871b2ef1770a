#include "session.h"

#include "stationhub/protocol/clientmaccommand.h"
#include "stationhub/protocol/commandreader.h"
#include "stationhub/protocol/dbinfocommand.h"

namespace stationhub::protocol {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace

void serveWorkstation(Transport &transport, MachineNameStore &store, const WorkstationServices &services) {
  ClientMacCommand clientMac(store, services.addressRule);
  const DbInfoCommand dbInfo(services.iniFile);
  while (const std::optional<Command> command = readCommand(transport)) {
    const bool goOn = std::visit(Overloaded{
                                     [&](const ClientMacInfo &info) { return clientMac.serve(info, transport); },
                                     [&](const DbInfoRequest &request) { return dbInfo.serve(request, transport); },
                                     [](const SyncRequest &) { return true; },
                                     [](const StrayByte &) { return true; },
                                 },
                                 *command);
    if (!goOn) return;
  }
}

}  // namespace stationhub::protocol
