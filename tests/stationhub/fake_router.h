#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUdpSocket>

#include <functional>

// An HTTP server on 127.0.0.1 that records each whole request and answers it
// by its path (the part before "?"); a path without an answer gets none.
class FakeHttpServer : public QObject {
  Q_OBJECT

 public:
  FakeHttpServer();
  quint16 port() const { return server_.serverPort(); }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

  QMap<QString, QByteArray> answers;
  QList<QByteArray> requests;

 private:
  void serve(QTcpSocket *socket);
  QTcpServer server_;
};

// A UPnP gateway on 127.0.0.1: an SSDP endpoint that answers each search with
// the datagrams it is given, and its HTTP server.
class FakeRouter : public QObject {
  Q_OBJECT

 public:
  FakeRouter();

  quint16 ssdpPort() const { return ssdp_.localPort(); }
  quint16 httpPort() const { return http_.port(); }

  // Datagrams sent back to each search; "%PORT%" becomes the HTTP port.
  QList<QByteArray> searchAnswers;
  QList<QByteArray> searches;  // datagrams received
  QMap<QString, QByteArray> &answers;
  QList<QByteArray> &requests;

 private:
  void readSearches();

  QUdpSocket ssdp_;
  FakeHttpServer http_;
};

// A port on 127.0.0.1 where nobody listens.
quint16 closedPort();

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 5000);

// A UPnP description with the gateway's chain of devices and one service.
QByteArray gatewayDescription(const QString &serviceType, const QString &controlUrl, const QString &urlBase = {});
// An HTTP answer with the body and its Content-Length.
QByteArray httpAnswer(const QByteArray &statusLine, const QByteArray &body);
