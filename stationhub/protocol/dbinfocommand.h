#pragma once

#include <QByteArray>
#include <QString>

#include "stationhub/protocol/records.h"
#include "stationhub/protocol/transport.h"

namespace stationhub::protocol {

// Only the suite's own workstations hold a valid token; the workstations send
// "WQXSOFT" and a nonzero number, enciphered, and nothing else gets the settings.
bool tokenAccepted(const QByteArray &token);

// The four database settings of "Setting.ini" exactly as stored.
DbInfoReply readDbInfo(const QString &iniFile);

// Command 3: answers a valid token with reply 4, any other with silence.
class DbInfoCommand {
 public:
  explicit DbInfoCommand(QString iniFile) : iniFile_(std::move(iniFile)) {}

  // False only when the reply could not be written.
  bool serve(const DbInfoRequest &request, Transport &transport) const;

 private:
  QString iniFile_;
};

}  // namespace stationhub::protocol
