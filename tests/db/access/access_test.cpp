#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "db/core/error.h"
#include "db/core/query.h"
#include "db/backends/logins.h"
#include "temp_database.h"

using db::Dialect;

namespace {

class AccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connection().execute(QStringLiteral(
        "create table syb (id int IDENTITY(1,1) PRIMARY KEY, dh varchar(10), zffs varchar(20), je money, zfsj datetime, bz varchar(50))"));
    db.connection().execute(QStringLiteral(
        "insert into syb (dh, zffs, je, zfsj, bz) values ('R001', '现金', 100, '2024-05-02 10:00:00', null)"));
    db.connection().execute(QStringLiteral(
        "insert into syb (dh, zffs, je, zfsj, bz) values ('R001', '信用卡', 50.5, '2024-05-01 09:30:00', 'a:b')"));
  }
  TempDatabase db;
};

TEST_F(AccessTest, FieldsByNameIgnoreCaseAndTakeTheFirstOfEqualNames) {
  db::ResultSet result = db.connection().select(QStringLiteral("select id, dh as DH, zffs as dh from syb order by id"));
  EXPECT_EQ(result.field(0, QStringLiteral("Dh")).asString(), "R001");
  EXPECT_EQ(result.field(1, QStringLiteral("ID")).asInteger(), 2);
  EXPECT_THROW(result.field(0, QStringLiteral("nosuch")), db::Error);
}

TEST_F(AccessTest, NullReadsAsZeroEmptyTextOrZeroDate) {
  db::ResultSet result = db.connection().select(QStringLiteral("select bz, cast(null as money) as m, cast(null as datetime) as d from syb where id=1"));
  EXPECT_TRUE(result.field(0, QStringLiteral("bz")).isNull());
  EXPECT_EQ(result.field(0, QStringLiteral("bz")).asString(), "");
  EXPECT_EQ(result.field(0, QStringLiteral("m")).asMoney().units(), 0);
  EXPECT_EQ(result.field(0, QStringLiteral("m")).asInteger(), 0);
  EXPECT_EQ(result.field(0, QStringLiteral("d")).asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_F(AccessTest, TypedReads) {
  db::ResultSet result = db.connection().select(QStringLiteral("select je, zfsj from syb where id=2"));
  EXPECT_EQ(result.field(0, QStringLiteral("je")).asMoney().toString(), "50.5");
  EXPECT_EQ(result.field(0, QStringLiteral("zfsj")).asDateTime(), QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
  EXPECT_EQ(result.field(0, QStringLiteral("zfsj")).asString(), "2024-05-01 09:30:00");
}

// Readings a step apart in each field, read twice over: each comes back as
// written, and a reading seen before is not taken for a neighbour.
TEST_F(AccessTest, DateTimesApartByOneStepInAnyFieldReadAsWritten) {
  const QStringList readings = {"2024-05-02 10:00:00.000", "2024-05-02 10:00:00.003", "2024-05-02 10:00:01.000",
                                "2024-05-02 10:01:00.000", "2024-05-02 11:00:00.000", "2024-05-03 10:00:00.000",
                                "2024-06-02 10:00:00.000", "2025-05-02 10:00:00.000", "2024-05-02 00:00:00.000"};
  db.connection().execute(QStringLiteral("create table stamps (id int, t datetime)"));
  for (int i = 0; i < readings.size(); ++i) {
    db.connection().execute(QStringLiteral("insert into stamps values (%1, '%2')").arg(i).arg(readings[i]));
  }
  for (int pass = 0; pass < 2; ++pass) {
    db::ResultSet result = db.connection().select(QStringLiteral("select t from stamps order by id"));
    ASSERT_EQ(result.rowCount(), readings.size());
    for (int i = 0; i < readings.size(); ++i) {
      EXPECT_EQ(result.field(i, 0).asDateTime(), QDateTime::fromString(readings[i], QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
          << readings[i].toStdString() << " pass " << pass;
    }
  }
}

TEST_F(AccessTest, OpenedEmptyDiffersFromFailedToOpen) {
  db::Query query(&db.connection());
  query.open(QStringLiteral("select * from syb where 1=0"));
  EXPECT_TRUE(query.active());
  EXPECT_TRUE(query.isEmpty());
  EXPECT_TRUE(query.eof());
  EXPECT_EQ(query.fieldCount(), 6);
  EXPECT_THROW(query.open(QStringLiteral("select * from nosuchtable")), db::Error);
  EXPECT_FALSE(query.active());
}

TEST_F(AccessTest, ParameterParsingOffAndNamedParameter) {
  // A colon inside a literal is no parameter.
  db.connection().execute(QStringLiteral("insert into syb (dh, bz) values ('R002', 'time 10:30 :bz')"));
  db.connection().execute(QStringLiteral("insert into syb (dh, bz) values ('R003', :bz)"),
                          {{QStringLiteral("bz"), QStringLiteral("it's :here")}});
  db::ResultSet result = db.connection().select(QStringLiteral("select bz from syb where dh in ('R002','R003') order by dh"));
  EXPECT_EQ(result.field(0, 0).asString(), "time 10:30 :bz");
  EXPECT_EQ(result.field(1, 0).asString(), "it's :here");
}

TEST_F(AccessTest, CursorEditAndPostWriteTheRowBack) {
  db::Query query(&db.connection());
  query.open(QStringLiteral("select * from syb where dh='R001' order by id"));
  ASSERT_EQ(query.recordCount(), 2);
  query.next();
  EXPECT_EQ(query.fieldByName(QStringLiteral("zffs")).asString(), "信用卡");
  query.edit();
  query.setFieldValue(QStringLiteral("zffs"), QStringLiteral("支付宝"));
  query.post();
  EXPECT_EQ(query.fieldByName(QStringLiteral("zffs")).asString(), "支付宝");
  query.next();
  EXPECT_TRUE(query.eof());
  EXPECT_THROW(query.fieldByName(QStringLiteral("zffs")), db::Error);
  db::ResultSet check = db.connection().select(QStringLiteral("select zffs from syb order by id"));
  EXPECT_EQ(check.field(0, 0).asString(), "现金");
  EXPECT_EQ(check.field(1, 0).asString(), "支付宝");
}

TEST_F(AccessTest, ClientSideSort) {
  db::Query query(&db.connection());
  query.open(QStringLiteral("select id, je, zfsj from syb"));
  query.sort(QStringLiteral("zfsj ASC"));
  EXPECT_EQ(query.fieldByName(QStringLiteral("id")).asInteger(), 2);
  query.sort(QStringLiteral("je DESC"));
  EXPECT_EQ(query.fieldByName(QStringLiteral("id")).asInteger(), 1);
}

TEST_F(AccessTest, TransactionRollsBackUnlessCommitted) {
  {
    db::Transaction transaction(db.connection());
    db.connection().execute(QStringLiteral("delete from syb"));
  }
  EXPECT_EQ(db.connection().select(QStringLiteral("select count(*) from syb")).field(0, 0).asInteger(), 2);
  {
    db::Transaction transaction(db.connection());
    db.connection().execute(QStringLiteral("delete from syb where id=1"));
    transaction.commit();
  }
  EXPECT_EQ(db.connection().select(QStringLiteral("select count(*) from syb")).field(0, 0).asInteger(), 1);
}

TEST_F(AccessTest, LostConnectionIsReportedAndUndoesTheOpenTransaction) {
  auto connection = db.connect(Dialect::TSql);
  const QString file = db.file();
  const QString away = file + QStringLiteral(".away");
  // Outside a transaction the next statement finds the file gone.
  ASSERT_TRUE(QFile::rename(file, away));
  try {
    connection->execute(QStringLiteral("delete from syb"));
    FAIL() << "no error";
  } catch (const db::Error &e) {
    EXPECT_TRUE(e.connectionLost());
  }
  EXPECT_FALSE(connection->isOpen());
  EXPECT_THROW(connection->open(), db::Error);
  ASSERT_TRUE(QFile::rename(away, file));
  connection->open();
  // Inside one, its commit does: the work is undone, not reported as kept.
  connection->beginTransaction();
  connection->execute(QStringLiteral("delete from syb"));
  ASSERT_TRUE(QFile::rename(file, away));
  connection->execute(QStringLiteral("delete from syb"));
  try {
    connection->commit();
    FAIL() << "the commit was reported as done";
  } catch (const db::Error &e) {
    EXPECT_TRUE(e.connectionLost());
  }
  EXPECT_FALSE(connection->isOpen());
  ASSERT_TRUE(QFile::rename(away, file));
  connection->open();
  EXPECT_EQ(connection->select(QStringLiteral("select count(*) from syb")).field(0, 0).asInteger(), 2);
}

TEST_F(AccessTest, ADatabaseFileRemovedInsideATransactionFailsItsCommit) {
  auto connection = db.connect(Dialect::TSql);
  connection->beginTransaction();
  connection->execute(QStringLiteral("insert into syb (dh) values ('R009')"));
  ASSERT_TRUE(QFile::remove(db.file()));
  try {
    connection->commit();
    FAIL() << "the commit was reported as done";
  } catch (const db::Error &e) {
    EXPECT_TRUE(e.connectionLost());
    EXPECT_EQ(e.sql(), "commit");
    EXPECT_TRUE(e.message().contains(QLatin1String("no longer reachable"))) << e.message().toStdString();
  }
  EXPECT_FALSE(connection->isOpen());
  EXPECT_THROW(connection->open(), db::Error);
}

TEST_F(AccessTest, OrdinaryErrorsAreNotConnectionLoss) {
  try {
    db.connection().execute(QStringLiteral("insert into nosuch values (1)"));
    FAIL() << "no error";
  } catch (const db::Error &e) {
    EXPECT_FALSE(e.connectionLost());
    EXPECT_EQ(e.sql(), "insert into nosuch values (1)");
  }
  EXPECT_TRUE(db.connection().isOpen());
}

// Whether a connection is gone is the error's kind, never read from its text:
// a refused statement whose message holds the words of a lost link leaves
// the connection as it was.
TEST_F(AccessTest, ErrorsCarryTheirKindAndPosition) {
  try {
    db.connection().select(QStringLiteral("select 连接失败 from syb"));
    FAIL() << "no error";
  } catch (const db::Error &e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("连接失败"))) << e.message().toStdString();
    EXPECT_EQ(e.kind(), db::Error::Kind::Statement);
  }
  EXPECT_TRUE(db.connection().isOpen());
  try {
    db.connection().select(QStringLiteral("select dh\n  from syb option (fast 10)"));
    FAIL() << "no error";
  } catch (const db::Error &e) {
    EXPECT_EQ(e.kind(), db::Error::Kind::Statement);
    EXPECT_EQ(e.position().line, 2);
    EXPECT_EQ(e.position().column, 20);
  }
}

TEST(EmbeddedOpen, MissingDatabaseAndBadNamesFail) {
  TempDatabase db;
  db::ConnectionSettings settings = db.settings();
  settings.createIfMissing = false;
  for (const char *name : {"nosuch", "../hotel", ""}) {
    settings.database = QString::fromLatin1(name);
    auto connection = db::Connection::create(settings);
    EXPECT_THROW(connection->open(), db::Error) << name;
    EXPECT_FALSE(connection->isOpen());
  }
}

}  // namespace

namespace {

// SQLite would take an empty file for a new database and write into it; the
// engine says the file is no database and leaves it as it is.
TEST(EmbeddedOpen, AFileThatIsNoWholeDatabaseIsRefused) {
  TempDatabase db;
  db.connection().execute(QStringLiteral("create table t (a int)"));
  db.connection().execute(QStringLiteral("insert into t (a) values (1)"));
  db.connection().close();
  QFile whole(db.file());
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  whole.close();
  const struct {
    const char *name;
    QByteArray contents;
    const char *says;
  } cases[] = {
      {"empty", QByteArray(), "not a database"},
      {"text", QByteArray("[Logins]\nsa=x\n"), "not a database"},
      {"cut short", bytes.left(bytes.size() / 2), "cut short"},
  };
  for (const auto &c : cases) {
    for (const bool create : {false, true}) {
      const QString file = db.folder() + QStringLiteral("/case.db");
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(c.contents);
      out.close();
      db::ConnectionSettings settings = db.settings();
      settings.database = QStringLiteral("case");
      settings.createIfMissing = create;
      auto connection = db::Connection::create(settings);
      try {
        connection->open();
        ADD_FAILURE() << c.name << " opened";
      } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
      }
      EXPECT_EQ(QFileInfo(file).size(), c.contents.size()) << c.name;
    }
  }
}

// Salted hashes, and the old unsalted digests, which are still let in.
TEST(EmbeddedOpen, LoginsOfTheFolderAreChecked) {
  TempDatabase db;
  QFile logins(db.folder() + QStringLiteral("/logins.ini"));
  ASSERT_TRUE(logins.open(QIODevice::WriteOnly));
  // sha256("secret") for "old"
  logins.write("[Logins]\nsa=" + db::loginEntryFor(QStringLiteral("secret"), 1).toLatin1() +
               "\nold=2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b\nbad=$y$broken\n");
  logins.close();
  db::ConnectionSettings settings = db.settings();
  struct Case {
    const char *user;
    const char *password;
    bool opens;
  } const cases[] = {{"sa", "secret", true},     {"SA", "secret", true},     {"sa", "Secret", false},
                     {"sa", "", false},          {"other", "secret", false}, {"", "", false},
                     {"old", "secret", true},    {"old", "Secret", false},   {"bad", "secret", false},
                     {"bad", "$y$broken", false}};
  for (const Case &c : cases) {
    settings.user = QString::fromLatin1(c.user);
    settings.password = QString::fromLatin1(c.password);
    auto connection = db::Connection::create(settings);
    if (c.opens) {
      EXPECT_NO_THROW(connection->open()) << c.user << "/" << c.password;
    } else {
      EXPECT_THROW(connection->open(), db::Error) << c.user << "/" << c.password;
    }
  }
}

TEST(LoginEntries, AreSaltedSlowHashes) {
  const QString first = db::loginEntryFor(QStringLiteral("secret"));
  const QString second = db::loginEntryFor(QStringLiteral("secret"));
  EXPECT_TRUE(first.startsWith(QLatin1String("$y$"))) << first.toStdString();
  EXPECT_NE(first, second) << "each entry has its own salt";
  EXPECT_EQ(db::checkLoginEntry(first, QStringLiteral("secret")), db::LoginCheck::Accepted);
  EXPECT_EQ(db::checkLoginEntry(second, QStringLiteral("secret")), db::LoginCheck::Accepted);
  EXPECT_EQ(db::checkLoginEntry(first, QStringLiteral("secreT")), db::LoginCheck::Refused);
  EXPECT_EQ(db::checkLoginEntry(QStringLiteral("2BB80D537B1DA3E38BD30361AA855686BDE0EACD7162FEF6A25FE97BF527A25B"),
                                QStringLiteral("secret")),
            db::LoginCheck::AcceptedOldForm);
  EXPECT_EQ(db::checkLoginEntry(QString(), QString()), db::LoginCheck::Refused);
}

}  // namespace

namespace {

TEST_F(AccessTest, RowCountsAreTheStatementsOwn) {
  EXPECT_EQ(db.connection().execute(QStringLiteral("update syb set bz='x'")), 2);
  EXPECT_EQ(db.connection().execute(QStringLiteral("update syb set bz='y' where 1=0")), 0);
  EXPECT_EQ(db.connection().execute(QStringLiteral("create index IX_syb_zffs on syb (zffs)")), 0);
  EXPECT_EQ(db.connection().execute(QStringLiteral("alter table syb add a int, b int")), 0);
}

TEST_F(AccessTest, BackupReplacesItsFileOnlyWhenTheCopyIsWhole) {
  const QString target = db.folder() + QStringLiteral("/hotel.bak");
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the backup of yesterday");
  old.close();
  for (const char *name : {"nosuch", "../hotel", ".hidden"}) {
    EXPECT_THROW(db.connection().execute(QStringLiteral("BACKUP DATABASE [%1] TO DISK='%2'").arg(QLatin1String(name), target)),
                 db::Error)
        << name;
  }
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the backup of yesterday");
  old.close();

  db.connection().execute(QStringLiteral("BACKUP DATABASE [hotel] TO DISK='%1'").arg(target));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.read(16), QByteArray("SQLite format 3\0", 16));
  EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST_F(AccessTest, AlterColumnKeepsViewsAndSkipsWhatIsAlreadySo) {
  {
    // A view the system never makes but a hotel's database may hold.
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.file()).constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "create view v_syb as select dh, bz from syb", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  db.connection().execute(QStringLiteral("alter table syb alter column bz varchar(100)"));
  db.connection().execute(QStringLiteral("alter table syb alter column bz varchar(100)"));
  EXPECT_EQ(db.connection().select(QStringLiteral("select count(*) from v_syb")).field(0, 0).asInteger(), 2);
  EXPECT_NO_THROW(db.connection().execute(QStringLiteral("update syb set bz='%1'").arg(QString(100, QLatin1Char('x')))));
}

}  // namespace
