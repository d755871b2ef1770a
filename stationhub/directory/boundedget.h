#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// One HTTP GET that blocks its caller while the event loop runs on, and gives
// up after a time and beyond a size. It never goes through a proxy: the
// addresses it is given are the only ones it contacts.
namespace stationhub {

struct BoundedReply {
  int status = 0;     // HTTP status; 0 when no answer came
  QByteArray body;    // empty on any error
  QString error;      // what went wrong; never the address, which may hold a password
  bool ok() const { return error.isEmpty(); }
};

BoundedReply boundedGet(const QUrl &url, int timeoutMs, qint64 maxBytes);

}  // namespace stationhub
