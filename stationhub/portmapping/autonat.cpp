#include "autonat.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include "platform/prompter.h"

namespace stationhub {
namespace {

// An SSDP answer is a few hundred bytes; a description a few kilobytes.
constexpr qint64 kMaxDatagram = 4096;
constexpr qint64 kMaxReply = 256 * 1024;

}  // namespace

TAutoNAT::TAutoNAT(QObject *owner) : QObject(owner), udp_(new QUdpSocket(this)), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(timeout_);
  connect(timer_, &QTimer::timeout, this, &TAutoNAT::timerFired);
  connect(udp_, &QUdpSocket::readyRead, this, &TAutoNAT::readDatagrams);
  connect(udp_, &QUdpSocket::errorOccurred, this, [this] {
    if (taskBusy_) fail(QStringLiteral("search socket: ") + udp_->errorString());
  });
}

TAutoNAT::~TAutoNAT() { dropConnection(); }

void TAutoNAT::setTimeout(int milliseconds) {
  if (milliseconds < 1000 || milliseconds > 30000) {
    platform::prompter().inform(QStringLiteral("对不起，超时值范围1000-30000，重新输入！"), QStringLiteral("提示"),
                                platform::MessageIcon::Information);
    return;
  }
  timeout_ = milliseconds;
}

bool TAutoNAT::startTask(Task task) {
  if (timer_->isActive()) return false;
  dropConnection();
  taskType_ = task;
  taskBusy_ = true;
  requestSent_ = false;
  lastError_.clear();
  timer_->start(timeout_);
  return true;
}

bool TAutoNAT::SearchGateway() {
  if (!startTask(Search)) return false;
  // Any free port: the gateway answers to where the search came from.
  if (udp_->state() != QAbstractSocket::BoundState && !udp_->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
    fail(QStringLiteral("search socket: ") + udp_->errorString());
    return true;
  }
  if (udp_->writeDatagram(upnp::searchRequest(), target_.address, target_.port) < 0) {
    fail(QStringLiteral("search not sent: ") + udp_->errorString());
  }
  return true;
}

bool TAutoNAT::FetchDescription() {
  if (!startTask(Description)) return false;
  connectTo(upnp::descriptionRequest(reply_.ip, reply_.port, reply_.url));
  return true;
}

bool TAutoNAT::AddPortMapping(const QString &, int externalPort, const QString &protocol, int internalPort,
                              const QString &internalClient) {
  if (!startTask(PortMapping)) return false;
  connectTo(upnp::addPortMappingRequest(reply_.ip, reply_.port, point_, externalPort, protocol, internalPort,
                                        internalClient));
  return true;
}

void TAutoNAT::connectTo(const QByteArray &request) {
  requestText_ = request;
  auto *socket = new QTcpSocket(this);
  tcp_ = socket;
  connect(socket, &QTcpSocket::connected, this, &TAutoNAT::socketConnected);
  connect(socket, &QTcpSocket::readyRead, this, &TAutoNAT::socketReadable);
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
    if (socket == tcp_ && taskBusy_) fail(QStringLiteral("gateway connection: ") + socket->errorString());
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    if (socket == tcp_ && taskBusy_) fail(QStringLiteral("the gateway closed the connection before its answer was whole"));
  });
  // Only the address the gateway answered from is ever contacted.
  socket->connectToHost(QHostAddress(reply_.ip), static_cast<quint16>(reply_.port));
}

void TAutoNAT::socketConnected() {
  if (requestSent_ || !tcp_) return;
  replyText_.clear();
  tcp_->write(requestText_);
  requestSent_ = true;
}

void TAutoNAT::socketReadable() {
  if (!tcp_) return;
  replyText_ += tcp_->read(kMaxReply + 1 - replyText_.size());
  if (replyText_.size() > kMaxReply) {
    fail(QStringLiteral("the gateway's answer is longer than %1 bytes").arg(kMaxReply));
    return;
  }
  if (upnp::isReplyComplete(replyText_)) handleReply();
}

void TAutoNAT::handleReply() {
  switch (taskType_) {
    case Description:
      if (upnp::readDescription(replyText_, point_)) {
        succeed();
      } else {
        fail(QStringLiteral("the description names no WAN connection service with a control URL"));
      }
      return;
    case PortMapping:
      if (upnp::isOkReply(replyText_)) {
        succeed();
      } else {
        const QByteArray status = replyText_.left(replyText_.indexOf('\r')).left(200);
        fail(QStringLiteral("the gateway refused the mapping: ") + QString::fromLatin1(status));
      }
      return;
    default:
      dropConnection();
  }
}

void TAutoNAT::readDatagrams() {
  while (udp_->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = udp_->receiveDatagram(kMaxDatagram + 1);
    const QByteArray data = datagram.data();
    if (data.isEmpty() || data.size() > kMaxDatagram) continue;
    handleDatagram(data, datagram.senderAddress());
  }
}

void TAutoNAT::handleDatagram(const QByteArray &datagram, const QHostAddress &sender) {
  const bool searching = taskBusy_ && taskType_ == Search;
  upnp::SearchReply reply;
  const upnp::SearchVerdict verdict = upnp::readSearchReply(datagram, reply);
  if (verdict == upnp::SearchVerdict::NotHttp) {
    if (searching) fail(QStringLiteral("an answer to the search is no HTTP answer"));
    return;
  }
  // A device may only name itself: a description elsewhere is not followed.
  const QHostAddress named(reply.ip);
  if (named.isNull() || !named.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4)) return;
  reply_ = reply;
  point_.urlBase = reply.urlBase;
  if (!searching) return;
  if (verdict == upnp::SearchVerdict::Usable) {
    succeed();
  } else {
    fail(QStringLiteral("the gateway's LOCATION names no port and path: ") + reply.location);
  }
}

void TAutoNAT::timerFired() {
  fail(QStringLiteral("no answer within %1 ms").arg(timeout_));
  taskType_ = TimedOut;
}

void TAutoNAT::succeed() {
  endTask();
  emit taskSucceeded();
}

void TAutoNAT::fail(const QString &why) {
  lastError_ = why;
  endTask();
  emit taskFailed();
}

void TAutoNAT::endTask() {
  timer_->stop();
  taskBusy_ = false;
  dropConnection();
}

void TAutoNAT::dropConnection() {
  if (!tcp_) return;
  QTcpSocket *socket = tcp_;
  tcp_ = nullptr;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

}  // namespace stationhub
