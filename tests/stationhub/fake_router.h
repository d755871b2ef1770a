#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUdpSocket>

#include <functional>

// A UPnP gateway on 127.0.0.1 for the tests: an SSDP endpoint that answers each
// search with the datagrams it is given, and an HTTP endpoint that records each
// whole request and answers it by path (or stays silent).
class FakeRouter : public QObject {
  Q_OBJECT

 public:
  FakeRouter();

  quint16 ssdpPort() const { return ssdp_.localPort(); }
  quint16 httpPort() const { return http_.serverPort(); }
  QString location(const QString &path) const;

  // Datagrams sent back to each search; "%PORT%" becomes the HTTP port.
  QList<QByteArray> searchAnswers;
  // Answers by request path; a path without one gets no answer at all.
  QMap<QString, QByteArray> answers;

  QList<QByteArray> searches;  // datagrams received
  QList<QByteArray> requests;  // whole HTTP requests received

 private:
  void readSearches();
  void serve(QTcpSocket *socket);

  QUdpSocket ssdp_;
  QTcpServer http_;
};

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 5000);

// A UPnP description with the gateway's chain of devices and one service.
QByteArray gatewayDescription(const QString &serviceType, const QString &controlUrl, const QString &urlBase = {});
// An HTTP answer with the body and its Content-Length.
QByteArray httpAnswer(const QByteArray &statusLine, const QByteArray &body);
