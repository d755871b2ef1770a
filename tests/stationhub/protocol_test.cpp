// The workstation protocol without a network: records, the command loop over a
// scripted connection, the token rule and the address rule.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cipher/deshex.h"
#include "hub_fixture.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "stationhub/protocol/dbinfocommand.h"
#include "stationhub/protocol/machinenames.h"
#include "stationhub/protocol/records.h"
#include "stationhub/protocol/session.h"
#include "wire_bytes.h"

using namespace stationhub::protocol;
using namespace wirebytes;

namespace {

// A connection that delivers a fixed input and records what the server writes.
class ScriptTransport final : public Transport {
 public:
  explicit ScriptTransport(QByteArray input, QHostAddress peer = QHostAddress(QStringLiteral("192.168.1.5")))
      : input_(std::move(input)), peer_(std::move(peer)) {}

  std::optional<QByteArray> readExactly(int count) override {
    if (position_ + count > input_.size()) {
      position_ = input_.size();
      return std::nullopt;
    }
    QByteArray bytes = input_.mid(position_, count);
    position_ += count;
    return bytes;
  }
  bool write(const QByteArray &bytes) override {
    output += bytes;
    return true;
  }
  QHostAddress peerAddress() const override { return peer_; }
  qsizetype unread() const { return input_.size() - position_; }

  QByteArray output;

 private:
  QByteArray input_;
  qsizetype position_ = 0;
  QHostAddress peer_;
};

class RecordingStore final : public MachineNameStore {
 public:
  void storeMachineName(const QString &machineName, const QString &address) override {
    if (fail) throw std::runtime_error("Invalid object name 'yhlog'.");
    calls.emplace_back(machineName, address);
  }
  bool fail = false;
  std::vector<std::pair<QString, QString>> calls;
};

struct Served {
  QByteArray output;
  std::vector<std::pair<QString, QString>> stored;
  qsizetype unread;
};

class WorkstationSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    services_.iniFile = folder_.filePath(QStringLiteral("Setting.ini"));
    services_.addressRule = PeerAddressRule(QList<QHostAddress>{});
    platform::IniFile ini(services_.iniFile);
    ini.writeString(QStringLiteral("frmmain"), QStringLiteral("strdbserver"), QStringLiteral("HOTEL-SRV\\SQL"));
    ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("hotel"));
    ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbUser"), QStringLiteral("sa"));
    ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), QStringLiteral("secret"));
  }

  Served serve(const QByteArray &input, bool storeFails = false) {
    ScriptTransport transport(input);
    RecordingStore store;
    store.fail = storeFails;
    serveWorkstation(transport, store, services_);
    return {transport.output, store.calls, transport.unread()};
  }

  QByteArray hotelReply() const { return reply4("HOTEL-SRV\\SQL", "hotel", "sa", "secret"); }

  QTemporaryDir folder_;
  WorkstationServices services_;
};

QByteArray validToken() { return cipher::DesEncryptSetting("WQXSOFT20240501"); }

TEST_F(WorkstationSession, ServesCommandsOneAfterAnotherAndSkipsStrayBytes) {
  const QByteArray input = command1("FRONT-01", "192.168.1.5") + command3(validToken()) + command5() +
                           QByteArray("\x09\x00\x04\x02", 4) + command1("FRONT-01", "192.168.1.5");
  const Served served = serve(input);
  EXPECT_EQ(served.output, reply2() + hotelReply() + reply2());
  ASSERT_EQ(served.stored.size(), 2u);
  EXPECT_EQ(served.stored[0], std::make_pair(QStringLiteral("FRONT-01"), QStringLiteral("192.168.1.5")));
}

TEST_F(WorkstationSession, AnswersOnlyTokensOfTheMagicWordAndANonZeroNumber) {
  const struct {
    QByteArray plain;
    bool answered;
  } cases[] = {
      {"WQXSOFT1", true},     {"WQXSOFT-5", true},   {"WQXSOFT+12", true}, {"WQXSOFT", false},
      {"WQXSOFT0", false},    {"WQXSOFT-0", false},  {"WQXSOFTabc", false}, {"WQXSOFT1.5", false},
      {"WQXSOFT$1F", false},  {"WQXSOFT0x1F", false}, {"wqxsoft1", false},  {"WQXSOFt1", false},
      {"XWQXSOFT1", false},   {"WQXSOFT99999999999", false}, {"WQXSOFT1e3", false},
  };
  for (const auto &c : cases) {
    // The command 1 after the token shows that a refused token leaves the connection open.
    const Served served = serve(command3(cipher::DesEncryptSetting(c.plain)) + command1("PC", "192.168.1.5"));
    EXPECT_EQ(served.output, (c.answered ? hotelReply() : QByteArray()) + reply2()) << c.plain.constData();
  }
  // Enciphered under another key, or no cipher text at all.
  EXPECT_EQ(serve(command3(cipher::DesEncryptHex("WQXSOFT1", "another-key"))).output, QByteArray());
  EXPECT_EQ(serve(command3("WQXSOFT1")).output, QByteArray());
  // Upper-case hex digits decipher the same.
  EXPECT_EQ(serve(command3(validToken().toUpper())).output, hotelReply());
}

TEST_F(WorkstationSession, AConnectionEndingInsideARecordServesNothingOfIt) {
  const QByteArray cut[] = {
      command1("PC", "192.168.1.5").left(40),
      command3(validToken()).left(251),
      command5().left(488),
      QByteArray(),
  };
  for (const QByteArray &input : cut) {
    const Served served = serve(input);
    EXPECT_EQ(served.output, QByteArray()) << input.size();
    EXPECT_TRUE(served.stored.empty());
  }
}

TEST_F(WorkstationSession, AFailedStatementEndsTheConnectionWithoutAReply) {
  const Served served = serve(command1("PC", "192.168.1.5") + command3(validToken()), true);
  EXPECT_EQ(served.output, QByteArray());
  EXPECT_EQ(served.unread, command3(validToken()).size()) << "nothing after the failed command is read";
}

TEST_F(WorkstationSession, ReadsTextFieldsAsTheWorkstationWritesThem) {
  const struct {
    QByteArray record;
    QString name;
    QString address;
  } cases[] = {
      {command1("  PC-01 \t", " 192.168.1.5 "), QStringLiteral("PC-01"), QStringLiteral("192.168.1.5")},
      {command1(platform::toGbk(QStringLiteral("前台一号")), "192.168.1.5"), QStringLiteral("前台一号"),
       QStringLiteral("192.168.1.5")},
      // Bytes after the text are ignored; a length byte above 30 counts as 30.
      {QByteArray(1, '\x01') + shortString("PC-02", 30, -1, 'X') + shortString("192.168.1.5", 30, -1, '9'),
       QStringLiteral("PC-02"), QStringLiteral("192.168.1.5")},
      {QByteArray(1, '\x01') + shortString(QByteArray(30, 'N'), 30, 200) + shortString("192.168.1.5", 30),
       QString(30, QLatin1Char('N')), QStringLiteral("192.168.1.5")},
  };
  for (const auto &c : cases) {
    const Served served = serve(c.record);
    ASSERT_EQ(served.stored.size(), 1u);
    EXPECT_EQ(served.stored[0].first, c.name);
    EXPECT_EQ(served.stored[0].second, c.address);
    EXPECT_EQ(served.output, reply2());
  }
}

TEST_F(WorkstationSession, SendsTheStoredSettingsCutToThirtyBytes) {
  platform::IniFile ini(services_.iniFile);
  const QString longPassword = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");  // a 15-character password enciphered
  ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), longPassword);
  ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbServer"), QStringLiteral("酒店服务器"));
  ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbUser"), QString());
  EXPECT_EQ(serve(command3(validToken())).output,
            reply4(platform::toGbk(QStringLiteral("酒店服务器")), "hotel", "", "0123456789ABCDEF0123456789ABCD"));
}

TEST(WorkstationReplies, HaveTheirFixedSizes) {
  EXPECT_EQ(replyBuffer(CommandByte::ClientMacReply, ClientMacReply{}.serialize()), reply2());
  EXPECT_EQ(reply2().size(), 69);
  DbInfoReply reply;
  reply.dbServer = QByteArray(40, 'S');
  EXPECT_EQ(replyBuffer(CommandByte::DbInfoReply, reply.serialize()), reply4(QByteArray(30, 'S'), "", "", ""));
  EXPECT_EQ(reply4("", "", "", "").size(), 129);
}

// Values from the wire are bound, whatever bytes they hold: a quote, a NUL in
// the middle, or an address that would read as SQL.
TEST(YhlogMachineNames, StoresEachNameAsOneValue) {
  HubDatabase hub;
  hub.connection().execute(QStringLiteral("insert into yhlog (ipadd, user0) values ('10.0.0.1', 'a'), ('10.0.0.2', 'b')"));
  YhlogMachineNames names([&hub] { return hub.openConnection(); });
  const struct {
    QString name;
    QString address;
    qint64 rowsNamed;
  } cases[] = {
      {QStringLiteral("O'Brien's PC"), QStringLiteral("10.0.0.1"), 1},
      {QStringLiteral("FRONT") + QChar(0) + QStringLiteral("DESK"), QStringLiteral("10.0.0.1"), 1},
      {QStringLiteral("X"), QStringLiteral("10.0.0.9' or '1'='1"), 0},
  };
  for (const auto &c : cases) {
    hub.connection().execute(QStringLiteral("update yhlog set MacName=null"));
    names.storeMachineName(c.name, c.address);
    EXPECT_EQ(hub.count(QStringLiteral("select count(*) from yhlog where MacName is not null")), c.rowsNamed)
        << c.address.toStdString();
    if (c.rowsNamed) {
      const db::ResultSet row = hub.connection().select(QStringLiteral("select MacName from yhlog where ipadd='10.0.0.1'"));
      EXPECT_EQ(row.field(0, 0).asString(), c.name);
    }
  }
}

TEST(PeerAddressRule, NamesTheRowOfTheAddressTheConnectionComesFrom) {
  const QList<QHostAddress> local{QHostAddress(QStringLiteral("192.168.1.10")), QHostAddress::LocalHost};
  const PeerAddressRule rule(local);
  const struct {
    const char *stated;
    const char *peer;
    const char *row;
  } cases[] = {
      {"192.168.1.5", "192.168.1.5", "192.168.1.5"},
      {"192.168.1.9", "192.168.1.5", "192.168.1.5"},      // another workstation's address
      {"", "192.168.1.5", "192.168.1.5"},
      {"PC-07", "10.0.0.2", "10.0.0.2"},
      {"192.168.1.5", "::ffff:192.168.1.5", "192.168.1.5"},
      {"192.168.1.10", "127.0.0.1", "192.168.1.10"},      // this machine over loopback
      {"192.168.1.99", "127.0.0.1", "127.0.0.1"},
      {"127.0.0.1", "127.0.0.1", "127.0.0.1"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(rule.rowAddress(QLatin1String(c.stated), QHostAddress(QLatin1String(c.peer))), QLatin1String(c.row))
        << c.stated << " from " << c.peer;
  }
}

}  // namespace
