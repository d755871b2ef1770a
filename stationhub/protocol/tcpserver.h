#pragma once

#include <QHostAddress>
#include <QString>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace stationhub::protocol {

// How many connections a server keeps, and how long one may stay silent.
struct ConnectionLimits {
  // At this many open connections a new one takes the place of the one that
  // has been silent longest, so peers that speak are served whatever number
  // of silent ones come. 0: no limit.
  int maxConnections = 0;
  // A connection that sends nothing for this long is closed. 0: never.
  std::chrono::milliseconds idleTimeout{0};
};

// The workstation protocol is written as blocking reads and writes, so every
// connection gets a thread; accepting has one too, so that a busy or frozen
// window never stops workstations from being served.
class ThreadedTcpServer {
 public:
  // Runs on the connection's thread; the descriptor is closed after it returns.
  using Serve = std::function<void(int descriptor)>;

  explicit ThreadedTcpServer(Serve serve, ConnectionLimits limits = {});
  ~ThreadedTcpServer();  // stops
  ThreadedTcpServer(const ThreadedTcpServer &) = delete;
  ThreadedTcpServer &operator=(const ThreadedTcpServer &) = delete;

  // Listens on the address (QHostAddress::Any: every local address, IPv4 and
  // IPv6) and port (0: one the system picks). False with errorString() on failure.
  bool listen(const QHostAddress &address, quint16 port);
  bool isListening() const { return listenFd_ >= 0; }
  quint16 serverPort() const { return port_; }
  const QString &errorString() const { return error_; }
  int errorNumber() const { return errorNumber_; }  // errno of the last failure to listen

  // Stops accepting, ends every open connection and waits for their threads.
  void stop();

  // Connections being served, not counting those shut down to make room.
  int openConnections();

 private:
  struct Connection {
    int fd = -1;  // -1 once its thread has closed it
    bool done = false;
    bool evicted = false;  // shut down to make room; its thread is ending
    std::thread thread;
  };
  void acceptLoop();
  void startConnection(int fd);
  void reapFinished();  // joins the threads of ended connections
  void makeRoom();      // ends the most silent connection when the limit is reached

  Serve serve_;
  ConnectionLimits limits_;
  int listenFd_ = -1;
  quint16 port_ = 0;
  QString error_;
  int errorNumber_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  bool stopping_ = false;
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace stationhub::protocol
