#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include "stationhub/portmapping/upnptexts.h"

class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace stationhub {

// Asks the local network's UPnP gateway to forward a port to this machine, one
// task at a time: search the gateway (SSDP), read its description, add a port
// mapping (SOAP). Each task ends in taskSucceeded or taskFailed; taskType()
// tells which one it was. Every wait, the reply of a connection included, is
// bounded by timeout(), and replies are bounded in size.
class TAutoNAT : public QObject {
  Q_OBJECT

 public:
  enum Task { NoTask = 0, Search = 1, Description = 2, PortMapping = 3, TimedOut = -1 };

  // Where the search datagram goes: the SSDP group in the field, a local fake
  // in tests.
  struct SearchTarget {
    QHostAddress address{QStringLiteral("239.255.255.250")};
    quint16 port = 1900;
  };

  explicit TAutoNAT(QObject *owner = nullptr);
  ~TAutoNAT() override;

  int Timeout() const { return timeout_; }
  // 1000 to 30000 ms; another value is refused with a message.
  void setTimeout(int milliseconds);
  void setSearchTarget(const SearchTarget &target) { target_ = target; }

  int TaskType() const { return taskType_; }
  QString RouterIp() const { return reply_.ip; }
  int RouterPort() const { return reply_.port; }
  QString RouterLocation() const { return reply_.location; }
  QString RouterName() const { return reply_.server; }
  QString RouterUSN() const { return reply_.usn; }
  QString RouterURL() const { return reply_.url; }
  QString ControlURL() const { return point_.controlUrl; }
  QString ServiceType() const { return point_.serviceType; }
  QString URLBase() const { return point_.urlBase; }
  // Why the last task failed.
  QString lastError() const { return lastError_; }

  // Each returns false, changing nothing, while a task runs.
  bool SearchGateway();
  bool FetchDescription();
  // The description text is not sent: the router receives a blank one.
  bool AddPortMapping(const QString &description, int externalPort, const QString &protocol, int internalPort,
                      const QString &internalClient);

 signals:
  void taskSucceeded();
  void taskFailed();

 private:
  bool startTask(Task task);
  void connectTo(const QByteArray &request);
  void readDatagrams();
  void handleDatagram(const QByteArray &datagram, const QHostAddress &sender);
  void socketConnected();
  void socketReadable();
  void handleReply();
  void timerFired();
  void succeed();
  void fail(const QString &why);
  void endTask();
  void dropConnection();

  int timeout_ = 5000;
  int taskType_ = NoTask;
  bool taskBusy_ = false;
  QByteArray requestText_;
  bool requestSent_ = false;
  QByteArray replyText_;
  QString lastError_;
  SearchTarget target_;
  upnp::SearchReply reply_;
  upnp::ControlPoint point_;
  QUdpSocket *udp_;
  QPointer<QTcpSocket> tcp_;
  QTimer *timer_;
};

}  // namespace stationhub
