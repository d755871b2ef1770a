#pragma once

#include <QByteArray>
#include <QString>

// The texts a UPnP gateway is sent and the readers of its answers: the SSDP
// search, the device description and the SOAP call that opens a port. Plain
// functions, so the exact bytes can be checked without a network.
namespace stationhub::upnp {

inline constexpr char kWanIpService[] = "urn:schemas-upnp-org:service:WANIPConnection:1";
inline constexpr char kWanPppService[] = "urn:schemas-upnp-org:service:WANPPPConnection:1";

QByteArray searchRequest();

// What an SSDP answer names: its headers and the gateway's description.
struct SearchReply {
  QString location, server, usn;
  QString ip;    // host of LOCATION
  int port = 0;  // its port; -1 when no number
  QString url;   // path of LOCATION, from its "/"
  QString urlBase;
};

enum class SearchVerdict {
  NotHttp,      // the datagram is no HTTP answer
  NoGateway,    // an answer without a usable address, port and path
  Usable,
};
SearchVerdict readSearchReply(const QByteArray &datagram, SearchReply &reply);

QByteArray descriptionRequest(const QString &ip, int port, const QString &url);

// True when the header block has ended and the body holds as many bytes as
// its Content-Length (any length when there is none).
bool isReplyComplete(const QByteArray &text);

// The WAN connection service of a description: its type and the absolute
// control URL. urlBase comes in as the base from the search and is replaced by
// the description's own where it names one. False when the chain of devices
// or the service is missing, or the control URL is no plain path.
struct ControlPoint {
  QString urlBase;
  QString serviceType;
  QString controlUrl;
};
bool readDescription(const QByteArray &reply, ControlPoint &point);

// The request path of an absolute control URL ("http://host:port/path").
QString controlPath(const QString &controlUrl);

QByteArray addPortMappingRequest(const QString &routerIp, int routerPort, const ControlPoint &point, int externalPort,
                                 const QString &protocol, int internalPort, const QString &internalClient);

// True when the status line says "200 OK".
bool isOkReply(const QByteArray &reply);

}  // namespace stationhub::upnp
