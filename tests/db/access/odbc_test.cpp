// The ODBC back end, run for real through unixODBC with the SQLite ODBC driver
// on a data source made for the test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "db/backends/odbc_connection.h"
#include "db/core/error.h"

namespace {

// Each test gets a fresh temporary folder holding the odbc.ini and the SQLite file that the ini
// names.
class OdbcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The ini names one data source, hoteltest, served by the SQLite3 driver over hotel.sqlite in
    // the same folder.
    file.write("[hoteltest]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(dir.filePath(QStringLiteral("hotel.sqlite"))) + "\n");
    file.close();
    // ODBCINI points unixODBC at this ini, and the 1 overwrites any value already set; it is set
    // before any connection is opened.
    setenv("ODBCINI", QFile::encodeName(ini).constData(), 1);
    settings.dataSource = QStringLiteral("hoteltest");
    settings.dialect = db::Dialect::Jet;
  }
  QTemporaryDir dir;
  db::ConnectionSettings settings;
};

TEST_F(OdbcTest, OpensRunsReadsAndRollsBack) {
  auto connection = db::Connection::create(settings);
  connection->open();
  ASSERT_TRUE(connection->isOpen());
  connection->execute(QStringLiteral("create table syb (id integer primary key, zffs varchar(20), je numeric)"));
  connection->execute(QStringLiteral("insert into syb (zffs, je) values ('cash', 12.5)"));
  // The named parameter :m is bound to a value that holds a colon, and reading it back as "a:b"
  // shows that the value is passed as data and not scanned for further parameters.
  connection->execute(QStringLiteral("insert into syb (zffs, je) values (:m, 3)"), {{QStringLiteral("m"), QStringLiteral("a:b")}});

  // The column is asked for as ZFFS and read as zffs, and je is read as JE, so field lookup by
  // name ignores case.
  db::ResultSet rows = connection->select(QStringLiteral("select ZFFS, je from syb order by id"));
  ASSERT_EQ(rows.rowCount(), 2);
  EXPECT_EQ(rows.field(0, QStringLiteral("zffs")).asString(), "cash");
  EXPECT_EQ(rows.field(0, QStringLiteral("JE")).asMoney().toString(), "12.5");
  EXPECT_EQ(rows.field(1, QStringLiteral("zffs")).asString(), "a:b");

  // The delete runs inside the transaction and is rolled back, so the count read afterwards must
  // still be 2.
  connection->beginTransaction();
  connection->execute(QStringLiteral("delete from syb"));
  connection->rollback();
  EXPECT_EQ(connection->select(QStringLiteral("select count(*) from syb")).field(0, 0).asInteger(), 2);

  // A query that matches no rows gives an empty result and no error; an unknown table throws
  // db::Error but leaves the connection open.
  EXPECT_TRUE(connection->select(QStringLiteral("select * from syb where 1=0")).isEmpty());
  EXPECT_THROW(connection->select(QStringLiteral("select * from nosuch")), db::Error);
  EXPECT_TRUE(connection->isOpen());
}

// With a data source unixODBC cannot find, open throws, the connection stays closed, and a
// statement on it throws instead of running.
TEST_F(OdbcTest, FailedOpenIsReported) {
  settings.dataSource = QStringLiteral("no-such-data-source");
  auto connection = db::Connection::create(settings);
  EXPECT_THROW(connection->open(), db::Error);
  EXPECT_FALSE(connection->isOpen());
  EXPECT_THROW(connection->execute(QStringLiteral("select 1")), db::Error);
}

// Each value is wrapped in braces with any closing brace doubled, so the semicolon and
// "DATABASE=master" in the server name stay part of that value and add no attribute.
TEST(OdbcConnectionString, EveryValueIsBraceQuoted) {
  db::ConnectionSettings s;
  s.server = QStringLiteral("db.hotel;DATABASE=master");
  s.database = QStringLiteral("hotel}x");
  s.user = QStringLiteral("sa");
  s.password = QStringLiteral("p;w}d");
  EXPECT_EQ(db::OdbcConnection::connectionString(s),
            "DRIVER={FreeTDS};SERVER={db.hotel;DATABASE=master};DATABASE={hotel}}x};UID={sa};PWD={p;w}}d};");
  // Once a data source is set, DSN replaces DRIVER, SERVER and DATABASE, and an empty password
  // leaves PWD out.
  s.dataSource = QStringLiteral("daduzor");
  s.password.clear();
  EXPECT_EQ(db::OdbcConnection::connectionString(s), "DSN={daduzor};UID={sa};");
}

// The driver's text alone reads the same for every server it cannot reach.
TEST(OdbcServerFailure, NamesTheServerAndWhereItsNameCameFrom) {
  const struct {
    const char *server;
    const char *described;
  } cases[] = {
      {"db.hotel", "host \"db.hotel\", port 1433 unless freetds.conf names another"},
      {"db.hotel,14330", "host \"db.hotel\", port 14330"},
      {"tcp:10.0.0.5, 1500", "host \"10.0.0.5\", port 1500"},
      {"FRONTDESK\\SQLEXPRESS", "host \"FRONTDESK\", instance \"SQLEXPRESS\" (its port asked of the SQL Server Browser, UDP 1434)"},
  };
  // A bare host falls back to port 1433, ",port" gives the port, a "tcp:" prefix and the blank
  // after the comma are dropped, and a backslash names an instance.
  for (const auto &c : cases) EXPECT_EQ(db::OdbcConnection::describeServer(QString::fromUtf8(c.server)), c.described) << c.server;

  // Nothing listens on the loopback's SQL Server port here.
  db::ConnectionSettings settings;
  settings.server = QStringLiteral("127.0.0.1");
  settings.database = QStringLiteral("hotel");
  settings.serverOrigin = QStringLiteral("StrDbServer of /opt/hotel/Setting.ini");
  settings.loginTimeoutSeconds = 5;
  auto connection = db::Connection::create(settings);
  try {
    // If a server does answer, the failure message cannot be checked, so the test is skipped.
    connection->open();
    GTEST_SKIP() << "a SQL Server answers on 127.0.0.1";
  } catch (const db::Error &e) {
    // The message joins the server as written, its host and port, and serverOrigin, so the reader
    // can see which setting to correct.
    EXPECT_TRUE(e.message().contains(QStringLiteral(
        "SQL Server \"127.0.0.1\" could not be reached: host \"127.0.0.1\", port 1433 unless freetds.conf names another; "
        "the server is StrDbServer of /opt/hotel/Setting.ini")))
        << e.message().toStdString();
  }
}

}  // namespace

