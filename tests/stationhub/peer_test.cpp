// Workstations speaking raw bytes to the server on 127.0.0.1, with the server's
// own threads and database connections over a real database.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <latch>
#include <thread>

#include "cipher/deshex.h"
#include "cipher/softkey.h"
#include "hub_fixture.h"
#include "peer_socket.h"
#include "stationhub/protocol/workstationserver.h"
#include "wire_bytes.h"

using namespace stationhub::protocol;
using namespace wirebytes;

namespace {

class WorkstationPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    hub_.connection().execute(
        QStringLiteral("insert into yhlog (ipadd, user0, bz) values ('127.0.0.1', 'alice', 102), "
                       "('10.1.2.3', 'bob', 103)"));
    hub_.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), QStringLiteral("pw"));
    WorkstationServices services;
    services.openDatabase = [this] { return hub_.openConnection(); };
    services.iniFile = hub_.iniFile();
    services.addressRule = PeerAddressRule(QList<QHostAddress>{QHostAddress::LocalHost});
    services_ = services;
    restartWith(kWorkstationLimits);
  }
  void restartWith(ConnectionLimits limits) {
    server_.reset();
    server_ = std::make_unique<WorkstationServer>(services_, limits);
    ASSERT_TRUE(server_->listen(QHostAddress::LocalHost, 0)) << server_->errorString().toStdString();
  }
  void TearDown() override { server_->stop(); }

  QString macName(const char *address) {
    return hub_.text(QStringLiteral("select isnull(MacName, '<null>') from yhlog where ipadd='%1'").arg(QLatin1String(address)));
  }
  QByteArray hotelReply() {
    return reply4(HubDatabase::server().toUtf8(), hub_.files().settings().database.toUtf8(), "sa", "pw");
  }
  quint16 port() const { return server_->serverPort(); }

  HubDatabase hub_;
  WorkstationServices services_;
  std::unique_ptr<WorkstationServer> server_;
};

QByteArray token(const QByteArray &plain) { return cipher::DesEncryptSetting(plain); }

TEST_F(WorkstationPeers, AnswersCommandsSentInOneWriteInOrder) {
  PeerSocket peer(port());
  ASSERT_TRUE(peer.connected());
  ASSERT_TRUE(peer.send(command1("FRONT-01", "127.0.0.1") + command3(token("WQXSOFT7")) + command5()));
  EXPECT_EQ(peer.read(69 + 129), reply2() + hotelReply());
  EXPECT_TRUE(peer.silentFor(200)) << "command 5 is not answered and the connection stays open";
  EXPECT_EQ(macName("127.0.0.1"), "FRONT-01");
  // A stray byte before the next command is passed over.
  ASSERT_TRUE(peer.send(QByteArray(1, '\x09') + command1("FRONT-02", "127.0.0.1")));
  EXPECT_EQ(peer.read(69), reply2());
  EXPECT_EQ(macName("127.0.0.1"), "FRONT-02");
}

TEST_F(WorkstationPeers, AnswersATokenOnlyWhenItIsValid) {
  const struct {
    QByteArray token;
    bool answered;
  } cases[] = {
      {token("WQXSOFT20240501"), true}, {token("WQXSOFT0"), false}, {token("WQXSOFT"), false},
      {token("wqxsoft1"), false},
  };
  for (const auto &c : cases) {
    PeerSocket peer(port());
    ASSERT_TRUE(peer.send(command3(c.token) + command1("PC", "127.0.0.1")));
    const QByteArray expected = (c.answered ? hotelReply() : QByteArray()) + reply2();
    EXPECT_EQ(peer.read(static_cast<int>(expected.size())), expected) << c.token.constData();
    EXPECT_TRUE(peer.silentFor(50));
  }
}

TEST_F(WorkstationPeers, SendsAThirtyTwoDigitStoredPasswordAsItsFirstThirtyBytes) {
  const QString stored = cipher::EncryptStoredPassword(QStringLiteral("fifteen-chars!!"));
  ASSERT_EQ(stored.size(), 32);
  hub_.writeIni(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), QStringLiteral("1"));
  hub_.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), stored);
  PeerSocket peer(port());
  ASSERT_TRUE(peer.send(command3(token("WQXSOFT1"))));
  EXPECT_EQ(peer.read(129), reply4(HubDatabase::server().toUtf8(), hub_.files().settings().database.toUtf8(), "sa",
                                   stored.left(30).toLatin1()));
}

TEST_F(WorkstationPeers, StoresAMachineNameWithAQuoteAndOnlyForItsOwnAddress) {
  PeerSocket peer(port());
  // The peer states another workstation's address; the connection comes from 127.0.0.1.
  ASSERT_TRUE(peer.send(command1("O'Brien's PC", "10.1.2.3")));
  EXPECT_EQ(peer.read(69), reply2());
  EXPECT_EQ(macName("127.0.0.1"), "O'Brien's PC");
  EXPECT_EQ(macName("10.1.2.3"), "<null>");
  EXPECT_EQ(hub_.count(QStringLiteral("select count(*) from yhlog")), 2);
}

// A NUL inside the name is one more byte of the name: the reply is the one
// any name gets, and the connection goes on.
TEST_F(WorkstationPeers, AMachineNameWithANulIsAnsweredAsAnyOther) {
  PeerSocket peer(port());
  ASSERT_TRUE(peer.send(command1(QByteArray("FRONT\0DESK", 10), "127.0.0.1")));
  EXPECT_EQ(peer.read(69), reply2());
  EXPECT_EQ(hub_.text(QStringLiteral("select MacName from yhlog where ipadd='127.0.0.1'")),
            QStringLiteral("FRONT") + QChar(0) + QStringLiteral("DESK"));
  ASSERT_TRUE(peer.send(command3(token("WQXSOFT1"))));
  EXPECT_EQ(peer.read(129), hotelReply());
}

// However many silent peers come, one that speaks is answered: at the limit
// the most silent connection makes room, and a silent one is dropped after
// the idle time.
TEST_F(WorkstationPeers, SilentPeersMakeRoomForPeersThatSpeak) {
  restartWith({3, std::chrono::milliseconds(400)});
  std::vector<std::unique_ptr<PeerSocket>> silent;
  for (int i = 0; i < 6; ++i) {
    silent.push_back(std::make_unique<PeerSocket>(port()));
    ASSERT_TRUE(silent.back()->connected());
  }
  PeerSocket speaker(port());
  ASSERT_TRUE(speaker.send(command1("PC", "127.0.0.1")));
  EXPECT_EQ(speaker.read(69, 2000), reply2());
  QElapsedTimer sinceReply;
  sinceReply.start();
  EXPECT_LE(server_->openConnections(), 3);
  EXPECT_TRUE(silent.front()->closedByServer(2000)) << "the most silent went first";

  EXPECT_TRUE(speaker.closedByServer(3000)) << "silent after its reply: dropped after the idle time";
  EXPECT_GE(sinceReply.elapsed(), 350);
  for (auto &peer : silent) EXPECT_TRUE(peer->closedByServer(3000));
}

TEST_F(WorkstationPeers, APeerLeavingInsideARecordChangesNothing) {
  {
    PeerSocket peer(port());
    ASSERT_TRUE(peer.send(command1("HALF", "127.0.0.1").left(30)));
    peer.closeWriting();
    EXPECT_TRUE(peer.closedByServer());
  }
  EXPECT_EQ(macName("127.0.0.1"), "<null>");
  PeerSocket next(port());
  ASSERT_TRUE(next.send(command3(token("WQXSOFT1"))));
  EXPECT_EQ(next.read(129), hotelReply()) << "the server goes on serving";
}

TEST_F(WorkstationPeers, ServesFiftyPeersAtOnce) {
  constexpr int kPeers = 50;
  std::latch ready(kPeers);
  std::vector<QByteArray> received(kPeers);
  std::vector<std::thread> threads;
  const quint16 serverPort = port();
  for (int i = 0; i < kPeers; ++i) {
    threads.emplace_back([&, i] {
      PeerSocket peer(serverPort);
      ready.arrive_and_wait();  // all connected before any sends
      peer.send(command1("PC-" + QByteArray::number(i), "127.0.0.1") + command3(token("WQXSOFT" + QByteArray::number(i + 1))));
      received[static_cast<size_t>(i)] = peer.read(69 + 129, 20000);
    });
  }
  for (std::thread &t : threads) t.join();
  const QByteArray expected = reply2() + hotelReply();
  for (int i = 0; i < kPeers; ++i) EXPECT_EQ(received[static_cast<size_t>(i)], expected) << "peer " << i;
  EXPECT_TRUE(macName("127.0.0.1").startsWith(QStringLiteral("PC-")));
}

TEST_F(WorkstationPeers, AFailingStatementClosesOnlyThatConnection) {
  PeerSocket first(port());
  PeerSocket second(port());
  ASSERT_TRUE(first.send(command3(token("WQXSOFT1"))));
  ASSERT_EQ(first.read(129), hotelReply());
  hub_.connection().execute(QStringLiteral("drop table yhlog"));

  ASSERT_TRUE(first.send(command1("PC", "127.0.0.1")));
  EXPECT_TRUE(first.closedByServer()) << "no reply, the connection is closed";

  ASSERT_TRUE(second.send(command3(token("WQXSOFT2"))));
  EXPECT_EQ(second.read(129), hotelReply());
  PeerSocket third(port());
  ASSERT_TRUE(third.send(command3(token("WQXSOFT3"))));
  EXPECT_EQ(third.read(129), hotelReply());
}

TEST_F(WorkstationPeers, StoppingEndsIdleConnectionsAtOnce) {
  PeerSocket idle(port());
  ASSERT_TRUE(idle.send(command1("PC", "127.0.0.1")));
  ASSERT_EQ(idle.read(69), reply2());
  const quint16 oldPort = port();
  QElapsedTimer timer;
  timer.start();
  server_->stop();
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_TRUE(idle.closedByServer(1000));
  EXPECT_FALSE(PeerSocket(oldPort).connected()) << "the port is closed";
}

}  // namespace
