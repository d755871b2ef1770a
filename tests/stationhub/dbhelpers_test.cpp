// The server's own database helpers over a front-desk database.
#include <gtest/gtest.h>

#include <QFile>

#include "cipher/keytexts.h"
#include "cipher/softkey.h"
#include "db/backends/logins.h"
#include "db/core/error.h"
#include "db/settings/settingsfile.h"
#include "hub_fixture.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "stationhub/publicsys.h"
#include "stationhub/vkbasefun.h"
#include "stationhub/vkdbfun.h"

using namespace stationhub;

namespace {

TEST(ServerSysParam, ReadsTheValueExactlyAsStored) {
  HubDatabase hub;
  EXPECT_EQ(GetSysParam(QStringLiteral("AutoBack"), QStringLiteral("0")), "0");
  hub.connection().execute(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('AutoBack', ' 1')"));
  EXPECT_EQ(GetSysParam(QStringLiteral("AutoBack"), QStringLiteral("0")), " 1");
  EXPECT_FALSE(GetSysParamBool(QStringLiteral("AutoBack"), true));
  EXPECT_TRUE(GetSysParamBool(QStringLiteral("Missing"), true));
  hub.dm().conMain->close();
  EXPECT_EQ(GetSysParam(QStringLiteral("AutoBack"), QStringLiteral("d")), "d") << "closed connection: the default";
}

TEST(ServerSysParam, WriteInsertsOnceThenUpdatesAndNeverRaises) {
  HubDatabase hub;
  SetSysParam(QStringLiteral("LqServer_RunTime"), QStringLiteral("2024-05-01 10:00:00"));
  SetSysParamBool(QStringLiteral("LqServer_RunTime"), true);
  EXPECT_EQ(hub.count(QStringLiteral("select count(*) from 系统设置 where 项目='LqServer_RunTime'")), 1);
  EXPECT_EQ(GetSysParam(QStringLiteral("LqServer_RunTime"), QString()), "1");
  SetSysParam(QStringLiteral("Net_UserName"), QStringLiteral("O'Hara"));
  EXPECT_EQ(GetSysParam(QStringLiteral("Net_UserName"), QString()), "O'Hara");
  hub.connection().execute(QStringLiteral("drop table 系统设置"));
  EXPECT_NO_THROW(SetSysParam(QStringLiteral("AutoBack"), QStringLiteral("1")));
  EXPECT_EQ(GetSysParam(QStringLiteral("AutoBack"), QStringLiteral("0")), "") << "a failing statement reads empty";
}

TEST(ServerOpenQuery, ALostConnectionWaitsForTheReconnectAndLeavesTheQueryClosed) {
  HubDatabase hub;
  const QString file = hub.files().file();
  int waits = 0;
  setReconnectHandler([&] {
    ++waits;
    QFile::rename(file + ".away", file);
    hub.dm().conMain->open();
  });
  QFile::rename(file, file + ".away");
  db::Query query(hub.dm().conMain.get());
  EXPECT_NO_THROW(OpenQuery(query, QStringLiteral("select * from yhlog")));
  setReconnectHandler({});
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(query.active());
  EXPECT_TRUE(hub.dm().connected());
  EXPECT_THROW(OpenQuery(query, QStringLiteral("select * from no_such_table")), db::Error) << "other errors raise";
}

TEST(ServerClock, ReadsTheDatabaseClock) {
  HubDatabase hub;
  platform::ClockOverride fixed(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 7)));
  EXPECT_EQ(GetServerTimeText(), "2024-05-01 10:00:07");
}

TEST(ServerLog, AppendsARowOfTheServerLayout) {
  HubDatabase hub;
  platform::ClockOverride fixed(QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0)));
  hub.dm().WriteServerLog(QStringLiteral("备份"), QStringLiteral("it's done"));
  const db::ResultSet rows = hub.connection().select(QStringLiteral("select idate, oper, optype, note, czy from syslog"));
  ASSERT_EQ(rows.rowCount(), 1);
  EXPECT_EQ(rows.field(0, 0).asDateTime(), QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0)));
  EXPECT_EQ(rows.field(0, 1).asString(), "服务器");
  EXPECT_EQ(rows.field(0, 2).asString(), "备份");
  EXPECT_EQ(rows.field(0, 3).asString(), "it's done");
}

TEST(ServerLog, RaisesWhenTheLogCannotBeRead) {
  HubDatabase hub;
  hub.connection().execute(QStringLiteral("drop table syslog"));
  EXPECT_THROW(hub.dm().WriteServerLog(QStringLiteral("x"), QStringLiteral("y")), db::Error);
}

TEST(YhlogUpgrade, AddsTheMissingColumnsOnce) {
  HubDatabase hub(false);
  ASSERT_TRUE(ConnectDatabase());
  EXPECT_FALSE(ColumnExists(QStringLiteral("yhlog"), QStringLiteral("worktime")));
  UpgradeYhlogTable();
  EXPECT_TRUE(ColumnExists(QStringLiteral("yhlog"), QStringLiteral("worktime")));
  EXPECT_TRUE(ColumnExists(QStringLiteral("yhlog"), QStringLiteral("MacName")));
  EXPECT_NO_THROW(UpgradeYhlogTable());
  hub.connection().execute(QStringLiteral("drop table yhlog"));
  EXPECT_NO_THROW(UpgradeYhlogTable()) << "silent";
}

TEST(ConnectionSettings, DeciphersThePasswordOnlyWhenTheFileSaysItIsEnciphered) {
  HubDatabase hub(false);
  const struct {
    const char *flag;
    QString stored;
    QString password;
  } cases[] = {
      {"1", cipher::EncryptStoredPassword(QStringLiteral("s3cret")), QStringLiteral("s3cret")},
      {"1", cipher::EncryptStoredPassword(QStringLiteral("[NA]")), QString()},
      {"0", QStringLiteral("[NA]"), QStringLiteral("[NA]")},
      {"abc", QStringLiteral("plain"), QStringLiteral("plain")},
  };
  for (const auto &c : cases) {
    hub.writeIni(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), QLatin1String(c.flag));
    hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), c.stored);
    EXPECT_EQ(db::readSettingsFile(hub.iniFile()).password, c.password) << c.flag;
  }
  EXPECT_TRUE(ConnectDatabase());
  hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("no_such_db"));
  EXPECT_FALSE(ConnectDatabase());
}

// A generated password of 16 hex digits that happens to be the cipher's form
// of some unprintable bytes is still the password, and the login goes through.
TEST(ConnectionSettings, AHexPasswordAsWrittenStillLogsIn) {
  HubDatabase hub(false);
  const QString password =
      QString::fromLatin1(cipher::TeaEncryptHex(QByteArray("\x01\x02\x03\x04\x05\x06\x07"), cipher::keyTexts().settingsPassword));
  QFile logins(hub.files().folder() + QStringLiteral("/logins.ini"));
  ASSERT_TRUE(logins.open(QIODevice::WriteOnly));
  logins.write("[Logins]\nsa=" + db::loginEntryFor(password, 1).toLatin1() + "\n");
  logins.close();
  hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), password);
  EXPECT_EQ(db::readSettingsFile(hub.iniFile()).password, password);
  EXPECT_TRUE(ConnectDatabase());
}

TEST(ServerTexts, NumbersAreDecimalTextsOnly) {
  const struct {
    const char *text;
    int value;
  } cases[] = {
      {"12", 12}, {"-5", -5}, {"+7", 7}, {"1.5", 0}, {"", 0}, {"$1F", 0}, {"0x1F", 0}, {"1e3", 0}, {"12 ", 0},
      {"abc", 0}, {"99999999999", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(StrToIntSafe(QLatin1String(c.text), 0), c.value) << c.text;
}

TEST(ServerTexts, StripsSqlWordsAndMatchesTheFirstGroup) {
  EXPECT_EQ(StripSqlWords(QStringLiteral(" a or b OR c Or d 'e' 5% ")), "abc Or d e 5");
  EXPECT_EQ(MatchFirstGroup(QStringLiteral("<html><!--myip>10.0.0.7</myip --></html>"),
                            QStringLiteral("<!--myip>(\\S+)</myip -->")),
            "10.0.0.7");
  EXPECT_EQ(MatchFirstGroup(QStringLiteral("<!--myip>10'0%</myip -->"), QStringLiteral("<!--myip>(\\S+)</myip -->")),
            "100");
  EXPECT_EQ(MatchFirstGroup(QString(), QStringLiteral("(a)")), "");
  EXPECT_EQ(MatchFirstGroup(QStringLiteral("b"), QStringLiteral("(a)")), "");
}

}  // namespace
