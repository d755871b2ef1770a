#include "fake_router.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>

#include "stationhub/portmapping/upnptexts.h"

FakeHttpServer::FakeHttpServer() {
  // Port 0 lets the system pick a free port; port() and base() read it back after the listen.
  server_.listen(QHostAddress::LocalHost, 0);
  // One signal can stand for several queued connections, so the loop drains them all.
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket *socket = server_.nextPendingConnection()) serve(socket);
  });
}

FakeRouter::FakeRouter() : answers(http_.answers), requests(http_.requests) {
  ssdp_.bind(QHostAddress::LocalHost, 0);
  connect(&ssdp_, &QUdpSocket::readyRead, this, &FakeRouter::readSearches);
}

// The listener closes when server goes out of scope on return, so the port was free a moment ago
// and now has nobody listening.
quint16 closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

void FakeRouter::readSearches() {
  while (ssdp_.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = ssdp_.receiveDatagram();
    searches << datagram.data();
    // The answer is taken by value, so replacing "%PORT%" leaves searchAnswers untouched for the
    // next search.
    for (QByteArray answer : searchAnswers) {
      answer.replace("%PORT%", QByteArray::number(httpPort()));
      ssdp_.writeDatagram(answer, datagram.senderAddress(), datagram.senderPort());
    }
  }
}

void FakeHttpServer::serve(QTcpSocket *socket) {
  // The socket deletes itself when the peer disconnects.
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    // A request can arrive in pieces over several readyRead signals, so the bytes so far are kept
    // on the socket's "request" property and grow with each read.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // A partial request is neither recorded nor answered until the completeness check reports it
    // whole.
    if (!stationhub::upnp::isReplyComplete(request)) return;
    requests << request;
    // The path is the second space-separated token of the request line, cut at "?": "GET
    // /weburl/online.asp?id=1 HTTP/1.1" gives "/weburl/online.asp".
    const QString path = QString::fromLatin1(request.split(' ').value(1).split('?').value(0));
    // A path with no answer gets silence and the connection stays open, which lets tests run a
    // client into its timeout.
    if (answers.contains(path)) socket->write(answers.value(path));
  });
}

// The condition is checked before the deadline, so one that already holds returns true even with
// no time left.
bool waitUntil(const std::function<bool()> &condition, int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    // Runs events for up to 20 ms, then sleeps 1 ms, so queued socket signals are delivered
    // between checks.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

QByteArray gatewayDescription(const QString &serviceType, const QString &controlUrl, const QString &urlBase) {
  QString xml = QStringLiteral("<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\r\n");
  // Only a null urlBase (the default) leaves the element out; an empty but non-null string writes
  // an empty URLBase element.
  if (!urlBase.isNull()) xml += QStringLiteral("<URLBase>%1</URLBase>\r\n").arg(urlBase);
  // The wanted service sits three devices deep (gateway, WANDevice, WANConnectionDevice), under a
  // root service of another type that a search by service type must pass over.
  xml += QStringLiteral(
             "<device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>\r\n"
             "<serviceList><service><serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1</serviceType>"
             "<controlURL>/l3f</controlURL></service></serviceList>\r\n"
             "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>\r\n"
             "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>\r\n"
             "<serviceList><service><serviceType>%1</serviceType>\r\n"
             "<controlURL>%2</controlURL></service></serviceList>\r\n"
             "</device></deviceList></device></deviceList></device></root>\r\n")
             .arg(serviceType, controlUrl);
  return xml.toUtf8();
}

// Content-Length counts the body's bytes, e.g. 13 for a 13-byte body.
QByteArray httpAnswer(const QByteArray &statusLine, const QByteArray &body) {
  return statusLine + "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\n\r\n" + body;
}
