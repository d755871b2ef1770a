#include "upnptexts.h"

#include <QList>

namespace stationhub::upnp {
namespace {

constexpr char kCrLf[] = "\r\n";

QString headerValue(const QString &text, const QString &name) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString &line : lines) {
    if (line.startsWith(name, Qt::CaseInsensitive)) return line.mid(name.size()).trimmed();
  }
  return QString();
}

// Drops the text through the first match of `mark`; false when there is none.
bool skipPast(QString &text, const QString &mark) {
  const int at = text.indexOf(mark, 0, Qt::CaseInsensitive);
  if (at < 0) return false;
  text.remove(0, at + mark.size());
  return true;
}

bool isPlainPath(const QString &text) {
  for (const QChar c : text) {
    if (c.unicode() <= 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

}  // namespace

QByteArray searchRequest() {
  return QByteArrayLiteral("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 3\r\n"
                           "ST: upnp:rootdevice\r\n\r\n");
}

SearchVerdict readSearchReply(const QByteArray &datagram, SearchReply &reply) {
  const QString text = QString::fromLatin1(datagram);
  if (!text.left(5).toUpper().startsWith(QLatin1String("HTTP/"))) return SearchVerdict::NotHttp;
  reply.location = headerValue(text, QStringLiteral("LOCATION:"));
  reply.server = headerValue(text, QStringLiteral("SERVER:"));
  reply.usn = headerValue(text, QStringLiteral("USN:"));

  QString rest = reply.location;
  if (rest.startsWith(QLatin1String("HTTP://"), Qt::CaseInsensitive)) rest.remove(0, 7);
  const int colon = rest.indexOf(QLatin1Char(':'));
  if (colon < 0) return SearchVerdict::NoGateway;
  reply.ip = rest.left(colon);
  rest.remove(0, colon + 1);
  const int slash = rest.indexOf(QLatin1Char('/'));
  if (slash < 1) return SearchVerdict::NoGateway;
  bool number = false;
  const int port = rest.left(slash).toInt(&number);
  reply.port = number && port <= 65535 ? port : -1;
  reply.url = rest.mid(slash);
  const QString full = QStringLiteral("http://%1:%2%3").arg(reply.ip).arg(reply.port).arg(reply.url);
  reply.urlBase = full.left(full.lastIndexOf(QLatin1Char('/')));
  return !reply.ip.trimmed().isEmpty() && reply.port > 0 ? SearchVerdict::Usable : SearchVerdict::NoGateway;
}

QByteArray descriptionRequest(const QString &ip, int port, const QString &url) {
  return QStringLiteral("GET %1 HTTP/1.1\r\nHost: %2:%3\r\n\r\n").arg(url, ip).arg(port).toUtf8();
}

bool isReplyComplete(const QByteArray &text) {
  const int end = text.indexOf("\r\n\r\n");
  if (end < 0) return false;
  const QByteArray headers = text.left(end);
  const int at = headers.toUpper().indexOf("CONTENT-LENGTH:");
  if (at < 0) return true;
  const int valueStart = at + int(sizeof("CONTENT-LENGTH:")) - 1;
  int lineEnd = headers.indexOf('\n', valueStart);
  if (lineEnd < 0) lineEnd = headers.size();
  bool number = false;
  const qint64 length = headers.mid(valueStart, lineEnd - valueStart).trimmed().toLongLong(&number);
  // A length that is no number can never be reached: the reply waits for its end.
  return text.size() - (end + 4) >= (number ? length : 9999999);
}

bool readDescription(const QByteArray &reply, ControlPoint &point) {
  QString text = QString::fromUtf8(reply);
  if (skipPast(text, QStringLiteral("<URLBASE>"))) {
    const int end = text.indexOf(QLatin1String("</URLBASE>"), 0, Qt::CaseInsensitive);
    if (end >= 1) point.urlBase = text.left(end);
  }
  for (const char *device : {"InternetGatewayDevice", "WANDevice", "WANConnectionDevice"}) {
    if (!skipPast(text, QStringLiteral("<deviceType>urn:schemas-upnp-org:device:%1:1</deviceType>")
                            .arg(QLatin1String(device))))
      return false;
  }
  if (skipPast(text, QStringLiteral("<serviceType>%1</serviceType>").arg(QLatin1String(kWanIpService)))) {
    point.serviceType = QLatin1String(kWanIpService);
  } else if (skipPast(text, QStringLiteral("<serviceType>%1</serviceType>").arg(QLatin1String(kWanPppService)))) {
    point.serviceType = QLatin1String(kWanPppService);
  } else {
    return false;
  }
  if (!skipPast(text, QStringLiteral("<controlURL>"))) return false;
  const int end = text.indexOf(QLatin1String("</controlURL>"), 0, Qt::CaseInsensitive);
  if (end < 0) return false;
  QString control = text.left(end);
  // The path goes into our request line: a router's text must not add lines to it.
  if (!isPlainPath(control) || !isPlainPath(point.urlBase)) return false;
  const bool baseSlash = point.urlBase.endsWith(QLatin1Char('/'));
  const bool controlSlash = control.startsWith(QLatin1Char('/'));
  if (baseSlash && controlSlash) control.remove(0, 1);
  if (!baseSlash && !controlSlash) control.prepend(QLatin1Char('/'));
  point.controlUrl = point.urlBase + control;
  return controlPath(point.controlUrl).startsWith(QLatin1Char('/'));
}

QString controlPath(const QString &controlUrl) {
  const QString rest = controlUrl.mid(7);
  const int slash = rest.indexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : rest.mid(slash);
}

QByteArray addPortMappingRequest(const QString &routerIp, int routerPort, const ControlPoint &point, int externalPort,
                                 const QString &protocol, int internalPort, const QString &internalClient) {
  const QStringList lines = {
      QStringLiteral("<?xml version=\"1.0\"?>"),
      QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\""),
      QStringLiteral("s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"),
      QStringLiteral("<s:Body>"),
      QStringLiteral("<u:AddPortMapping xmlns:u=\"%1\">").arg(point.serviceType),
      QStringLiteral("<NewRemoteHost></NewRemoteHost>"),
      QStringLiteral("<NewExternalPort>%1</NewExternalPort>").arg(externalPort),
      QStringLiteral("<NewProtocol>%1</NewProtocol>").arg(protocol),
      QStringLiteral("<NewInternalPort>%1</NewInternalPort>").arg(internalPort),
      QStringLiteral("<NewInternalClient>%1</NewInternalClient>").arg(internalClient),
      QStringLiteral("<NewEnabled>1</NewEnabled>"),
      QStringLiteral("<NewPortMappingDescription> </NewPortMappingDescription>"),
      QStringLiteral("<NewLeaseDuration>0</NewLeaseDuration>"),
      QStringLiteral("</u:AddPortMapping>"),
      QStringLiteral("</s:Body>"),
      QStringLiteral("</s:Envelope>"),
  };
  QByteArray body;
  for (const QString &line : lines) body += line.toUtf8() + kCrLf;
  QByteArray request = QStringLiteral("POST %1 HTTP/1.1\r\nHost: %2:%3\r\n").arg(controlPath(point.controlUrl), routerIp).arg(routerPort).toUtf8();
  request += "SoapAction: \"" + point.serviceType.toUtf8() + "#AddPortMapping\"\r\n";
  request += "Content-Type: text/xml; charset=\"utf-8\"\r\n";
  request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
  return request + body;
}

bool isOkReply(const QByteArray &reply) {
  const int end = reply.indexOf('\n');
  return reply.left(end < 0 ? reply.size() : end).toUpper().contains("200 OK");
}

}  // namespace stationhub::upnp
