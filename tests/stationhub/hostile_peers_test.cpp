// A thousand hostile peers that connect and then say nothing, or stop inside
// a record, against the server with its shipped limits: good peers are still
// answered, and the server's descriptors and threads stay bounded and come
// back when the hostile peers go. The figures are printed for the record.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <iostream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cipher/deshex.h"
#include "hub_fixture.h"
#include "peer_socket.h"
#include "stationhub/protocol/workstationserver.h"
#include "wire_bytes.h"

using namespace stationhub::protocol;
using namespace wirebytes;

namespace {

constexpr int kHostile = 1000;

struct Usage {
  qsizetype descriptors;
  qsizetype threads;
};

Usage usage() {
  const auto entries = [](const char *folder) {
    return QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
  };
  return {entries("/proc/self/fd"), entries("/proc/self/task")};
}

// In a child process, so that the hostile sockets are not counted as the
// server's: opens the connections, half of them silent, half stopping inside
// a command-1 record; writes how many opened, holds them until `release`
// ends, then exits. Only system calls after the fork.
pid_t startHostilePeers(quint16 port, const int opened[2], const int release[2]) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  // The parent's ends: held here, they would keep the release from ever coming.
  ::close(opened[0]);
  ::close(release[1]);
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  static const char partial[] = "\x01\x05HOSTI";
  int count = 0;
  for (int i = 0; i < kHostile; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) break;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) break;
    if (i % 2 == 1) (void)!::send(fd, partial, sizeof partial - 1, MSG_NOSIGNAL);
    ++count;
  }
  (void)!::write(opened[1], &count, sizeof count);
  char byte;
  while (::read(release[0], &byte, 1) > 0) {
  }
  ::_exit(0);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(HostilePeers, GoodPeersAreAnsweredAndTheServerStaysBounded) {
  HubDatabase hub;
  hub.connection().execute(QStringLiteral("insert into yhlog (ipadd, user0) values ('127.0.0.1', 'alice')"));
  WorkstationServices services;
  services.openDatabase = [&hub] { return hub.openConnection(); };
  services.iniFile = hub.iniFile();
  services.addressRule = PeerAddressRule(QList<QHostAddress>{QHostAddress::LocalHost});
  WorkstationServer server(services);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  // A good peer may wait behind the hostile connections that reached the
  // listen queue before it; on a loaded machine that takes some seconds.
  const auto goodPeerAnswered = [&server](int i) {
    PeerSocket peer(server.serverPort());
    return peer.send(command1("GOOD-" + QByteArray::number(i), "127.0.0.1")) && peer.read(69, 20000) == reply2();
  };
  ASSERT_TRUE(goodPeerAnswered(0));  // the shared database connection is open from here on
  const Usage before = usage();

  int opened[2], release[2];
  ASSERT_EQ(::pipe(opened), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = startHostilePeers(server.serverPort(), opened, release);
  ASSERT_GT(child, 0);
  ::close(opened[1]);
  ::close(release[0]);
  int hostile = 0;
  ASSERT_EQ(::read(opened[0], &hostile, sizeof hostile), static_cast<ssize_t>(sizeof hostile));
  ::close(opened[0]);
  EXPECT_EQ(hostile, kHostile);
  EXPECT_TRUE(waitFor([&] { return server.openConnections() <= kWorkstationLimits.maxConnections; }, 5000));

  int answered = 0;
  qint64 slowestMs = 0;
  for (int i = 1; i <= 20; ++i) {
    QElapsedTimer timer;
    timer.start();
    answered += goodPeerAnswered(i) ? 1 : 0;
    slowestMs = std::max(slowestMs, timer.elapsed());
  }
  EXPECT_EQ(answered, 20);
  const Usage during = usage();
  const int heldDuring = server.openConnections();
  EXPECT_LE(heldDuring, kWorkstationLimits.maxConnections);
  EXPECT_LE(during.descriptors - before.descriptors, kWorkstationLimits.maxConnections + 2);
  EXPECT_LE(during.threads - before.threads, kWorkstationLimits.maxConnections + 2);

  ::close(release[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(waitFor([&] { return server.openConnections() == 0; }, 5000));
  EXPECT_TRUE(waitFor([&] { return usage().threads <= before.threads; }, 5000));
  const Usage after = usage();
  EXPECT_LE(after.descriptors, before.descriptors);
  EXPECT_TRUE(goodPeerAnswered(21));

  std::cout << "hostile connections opened " << hostile << ", held by the server " << heldDuring << ", good peers answered "
            << answered << "/20 (slowest " << slowestMs << " ms); descriptors before " << before.descriptors << ", during " << during.descriptors
            << ", after " << after.descriptors << "; threads before " << before.threads << ", during " << during.threads
            << ", after " << after.threads << std::endl;
}

}  // namespace
