#include "tcpserver.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/logging.h"

namespace stationhub::protocol {
namespace {

QString systemError(const char *what) { return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)); }

// A bound listening socket, or -1 with errno set.
int openListener(const QHostAddress &address, quint16 port) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = AF_INET;
  bool dualStack = false;
  if (address == QHostAddress::Any || address.protocol() == QAbstractSocket::IPv6Protocol) {
    auto *a = reinterpret_cast<sockaddr_in6 *>(&storage);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(port);
    const Q_IPV6ADDR bytes = address == QHostAddress::Any ? QHostAddress(QHostAddress::AnyIPv6).toIPv6Address()
                                                         : address.toIPv6Address();
    std::memcpy(&a->sin6_addr, &bytes, sizeof bytes);
    length = sizeof *a;
    family = AF_INET6;
    dualStack = address == QHostAddress::Any;
  } else {
    auto *a = reinterpret_cast<sockaddr_in *>(&storage);
    a->sin_family = AF_INET;
    a->sin_port = htons(port);
    a->sin_addr.s_addr = htonl(address.toIPv4Address());
    length = sizeof *a;
  }
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 && dualStack) return openListener(QHostAddress::AnyIPv4, port);
  if (fd < 0) return -1;
  const int on = 1;
  const int off = 0;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (dualStack) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
  if (::bind(fd, reinterpret_cast<sockaddr *>(&storage), length) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

quint16 boundPort(int fd) {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (::getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &length) != 0) return 0;
  if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
}

// Milliseconds since the peer last sent data (since it connected when it
// has sent none), as the kernel keeps it.
quint32 silentFor(int fd) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
  return info.tcpi_last_data_recv;
}

}  // namespace

ThreadedTcpServer::ThreadedTcpServer(Serve serve, ConnectionLimits limits)
    : serve_(std::move(serve)), limits_(limits) {}

ThreadedTcpServer::~ThreadedTcpServer() { stop(); }

bool ThreadedTcpServer::listen(const QHostAddress &address, quint16 port) {
  stop();
  const int fd = openListener(address, port);
  if (fd < 0) {
    errorNumber_ = errno;
    error_ = systemError("listen");
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  listenFd_ = fd;
  port_ = boundPort(fd);
  error_.clear();
  errorNumber_ = 0;
  acceptor_ = std::thread([this] { acceptLoop(); });
  return true;
}

void ThreadedTcpServer::acceptLoop() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      startConnection(fd);
      continue;
    }
    const int error = errno;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;  // the listener was shut down
    }
    // Errors of one pending connection (a peer gone, a network error, a
    // firewall) and shortages of descriptors or memory: accepting goes on,
    // after a moment where waiting may help.
    if (error != EINTR && error != ECONNABORTED) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void ThreadedTcpServer::makeRoom() {
  if (limits_.maxConnections <= 0) return;
  std::lock_guard lock(mutex_);
  int open = 0;
  Connection *quietest = nullptr;
  quint32 longest = 0;
  for (auto &c : connections_) {
    if (c->done || c->fd < 0 || c->evicted) continue;
    ++open;
    const quint32 silent = silentFor(c->fd);
    if (!quietest || silent >= longest) {
      quietest = c.get();
      longest = silent;
    }
  }
  if (open >= limits_.maxConnections && quietest) {
    qCWarning(lcServer) << "connection limit of" << limits_.maxConnections << "reached: dropped the connection silent for"
                        << longest << "ms";
    quietest->evicted = true;
    ::shutdown(quietest->fd, SHUT_RDWR);  // its thread sees the end and closes it
  }
}

void ThreadedTcpServer::startConnection(int fd) {
  reapFinished();
  makeRoom();
  if (limits_.idleTimeout.count() > 0) {
    const auto ms = limits_.idleTimeout.count();
    const timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  std::lock_guard lock(mutex_);
  if (stopping_) {
    ::close(fd);
    return;
  }
  auto connection = std::make_unique<Connection>();
  Connection *c = connection.get();
  c->fd = fd;
  std::thread thread;
  try {
    thread = std::thread([this, c, fd] {
      try {
        serve_(fd);
      } catch (...) {
        // A connection's failure ends only that connection.
      }
      std::lock_guard lock(mutex_);
      c->fd = -1;  // stop() must no longer shut this descriptor down
      ::close(fd);
      c->done = true;
    });
  } catch (const std::system_error &) {
    // No thread to be had: this peer goes, the server and its other peers stay.
    ::close(fd);
    return;
  }
  c->thread = std::move(thread);
  connections_.push_back(std::move(connection));
}

void ThreadedTcpServer::reapFinished() {
  std::list<std::unique_ptr<Connection>> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      if ((*it)->done) {
        finished.push_back(std::move(*it));
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto &c : finished) c->thread.join();
}

int ThreadedTcpServer::openConnections() {
  std::lock_guard lock(mutex_);
  int open = 0;
  for (auto &c : connections_) open += c->done || c->evicted ? 0 : 1;
  return open;
}

void ThreadedTcpServer::stop() {
  if (listenFd_ >= 0) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ::shutdown(listenFd_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    ::close(listenFd_);
    listenFd_ = -1;
    port_ = 0;
  }
  std::list<std::unique_ptr<Connection>> all;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto &c : connections_) {
      if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);
    }
    all.swap(connections_);
  }
  for (auto &c : all) c->thread.join();
}

}  // namespace stationhub::protocol
