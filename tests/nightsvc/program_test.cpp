// The service program itself, started as a process over a generated hotel
// whose business days end in the last two days.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "cipher/softkey.h"
#include "db/core/connection.h"
#include "platform/exitstatus.h"
#include "platform/gbk.h"
#include "platform/inifile.h"
#include "tools/hotelgen/hotelgen.h"

namespace {

// Password the fixture writes in two forms, as a SHA-256 hex digest in logins.ini and encrypted in
// Setting.ini, and passes as is in open(); all three must agree for the service and the test to
// reach the same database.
const QString kPassword = QStringLiteral("secret");

// Fixture that builds a throwaway program folder holding a generated SQLite hotel, then runs the
// built service binary against it as a child process. Each test gets fresh folder_ and home_
// directories, which are removed when the fixture is destroyed.
class ServiceProgram : public ::testing::Test {
 protected:
  // Must finish before any start(): it writes the login digest, the connection settings the
  // service reads at startup, and the rows the service audits.
  void SetUp() override {
    QDir().mkpath(folder_.filePath(QStringLiteral("data")));
    platform::IniFile(folder_.filePath(QStringLiteral("data/logins.ini")))
        .writeString(QStringLiteral("Logins"), QStringLiteral("sa"),
                     QString::fromLatin1(QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Sha256).toHex()));
    platform::IniFile settings(folder_.filePath(QStringLiteral("Setting.ini")));
    // The service gets the relative "sqlite:data" and resolves it against its program folder;
    // open() builds the absolute path to the same folder.
    settings.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbServer"), QStringLiteral("sqlite:data"));
    settings.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("hotel"));
    settings.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbUser"), QStringLiteral("sa"));
    // The encrypted password and the DbPswEncry flag of 1 are written as a pair; the plain
    // password never reaches Setting.ini.
    settings.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), cipher::EncryptStoredPassword(kPassword));
    settings.writeInteger(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), 1);

    // Only this first open passes create=true, so the database file is made here and every later
    // open() expects it to exist.
    auto connection = open(true);
    hotelgen::loadSchema(*connection, hotelgen::defaultSchemaFile());
    hotelgen::Options options;
    // A small hotel keeps each audit short; two days from first_ give exactly first_ and last_,
    // the two days that get release rows below.
    options.rooms = 8;
    options.days = 2;
    options.start = first_;
    hotelgen::generate(*connection, options);
    // The front desk has posted up to now and released both days.
    connection->execute(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('FLastGZSJ', '%1')")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    // The release table is made here by hand; a row with ZT=1 is what the scheduler tests treat as
    // released, while 0 or NULL leave the day waiting.
    connection->execute(QStringLiteral("create table Rep_KF_GZLOG (ZDRQ datetime, idate datetime, ZT int, IP varchar(30), bz varchar(250))"));
    for (const QDate &day : {first_, last_}) {
      connection->execute(
          QStringLiteral("insert into Rep_KF_GZLOG (ZDRQ, ZT) values ('%1', 1)").arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
    }
  }

  // Returns a new connection on each call; most callers use it as a temporary, so it closes at the
  // end of the statement and the test holds no connection while the service runs.
  std::unique_ptr<db::Connection> open(bool create = false) {
    db::ConnectionSettings settings;
    settings.server = QStringLiteral("sqlite:") + folder_.filePath(QStringLiteral("data"));
    settings.database = QStringLiteral("hotel");
    settings.user = QStringLiteral("sa");
    settings.password = kPassword;
    settings.createIfMissing = create;
    auto connection = db::Connection::create(settings);
    connection->open();
    return connection;
  }
  QString param(const char *name) {
    const db::ResultSet rows = open()->select(QStringLiteral("select ZFCS from 系统设置 where 项目='%1'").arg(QLatin1String(name)));
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.field(0, 0).asString();
  }

  // The program on the offscreen platform; `machine` names its runtime folder,
  // so two names stand for two machines sharing the database.
  std::unique_ptr<QProcess> start(const QStringList &arguments, const QString &machine = QStringLiteral("one")) {
    // Qt expects an XDG runtime directory to be owner-only (0700); the folder is reused whenever
    // the same machine name is started again.
    QDir().mkpath(home_.filePath(machine));
    QFile::setPermissions(home_.filePath(machine), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOTEL_PROGRAM_FOLDER"), folder_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Runtime and config folders both point at the machine's folder, so copies started with one
    // name share them, while copies with different names share only folder_ and its database.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath(machine));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(machine));
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(NIGHTSVC_PROGRAM), arguments);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(process->waitForStarted());
    return process;
  }

  // Only updates: when the row is missing nothing is written, unlike the delete-then-insert of the
  // scheduler fixture.
  void setParam(const char *name, const QString &value) {
    open()->execute(QStringLiteral("update 系统设置 set ZFCS='%2' where 项目='%1'").arg(QLatin1String(name), value));
  }
  // Counts the syslog rows the service writes for one audited day, matching cz and the day in bz;
  // the race test needs exactly one per day.
  qint64 auditsOf(const QDate &day) {
    return open()
        ->select(QStringLiteral("select count(*) from syslog where cz='夜审' and bz='夜审, 营业日：%1'")
                     .arg(day.toString(QStringLiteral("yyyy-MM-dd"))))
        .field(0, 0)
        .asInteger();
  }
  // Reads the service's log lines until one contains `text` (or 20 seconds pass).
  static QString readUntil(QProcess &service, const QString &text) {
    // Output is appended in pieces; the loop also ends as soon as the process stops running, so an
    // early exit does not cost the full 20 seconds, and callers must check the returned text
    // themselves.
    QString out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains(text) && waited.elapsed() < 20000 && service.state() == QProcess::Running) {
      // The 50 ms wait bounds each pass, so the timeout and the process state are checked often.
      service.waitForReadyRead(50);
      out += QString::fromUtf8(service.readAllStandardOutput());
    }
    return out;
  }

  // Program folder holding Setting.ini, data/ and the service's Log/ folder.
  QTemporaryDir folder_;
  // Holds one runtime folder per machine name given to start().
  QTemporaryDir home_;
  // last_ is yesterday and first_ the day before; first_ is declared after last_ because members
  // are initialized in declaration order and first_ is computed from last_.
  QDate last_ = QDate::currentDate().addDays(-1);
  QDate first_ = last_.addDays(-1);
};

TEST_F(ServiceProgram, AuditsTheReleasedDaysUnattendedAndEndsByItself) {
  // With --until-audited and last_, the service is expected to end by itself once last_ is
  // audited, which is why the test only waits for it to finish.
  auto service = start({QStringLiteral("--until-audited"), last_.toString(QStringLiteral("yyyy-MM-dd"))});
  ASSERT_TRUE(service->waitForFinished(60000)) << "still running";
  const QString out = QString::fromUtf8(service->readAllStandardOutput());
  // Standard error is printed only if the exit code is wrong.
  EXPECT_EQ(service->exitCode(), 0) << service->readAllStandardError().toStdString();
  for (const QDate &day : {first_, last_}) {
    const QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(out.contains(QStringLiteral("  开始夜审营业日：") + text)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("  结束夜审营业日：") + text)) << out.toStdString();
    // Each audited day must leave report rows in Rep_KF_YY.
    EXPECT_GT(open()->select(QStringLiteral("select count(*) from Rep_KF_YY where idate='%1'").arg(text)).field(0, 0).asInteger(), 0);
  }
  // After auditing yesterday, CurrYYR moves to the following day, which is today.
  EXPECT_EQ(param("CurrYYR"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_EQ(param("ServerRunIP"), "") << "a regular close clears the heartbeat";
  // The running flag is back to "0"; the scheduler tests see "1" in it during a run.
  EXPECT_EQ(param("GDt_ZWNowYsgzIng"), "0");

  // The log file of the day holds the printed lines, in GBK.
  QFile log(folder_.filePath(QStringLiteral("Log/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray bytes = log.readAll();
  // Carriage returns are removed before comparing, so the file may use CRLF line ends while
  // standard output uses LF.
  EXPECT_EQ(platform::fromGbk(bytes).remove(QLatin1Char('\r')), out);
  // Searching the raw bytes for the GBK form proves the file is written in GBK, not just that it
  // decodes as GBK.
  EXPECT_TRUE(bytes.contains(platform::toGbk(QStringLiteral("结束夜审营业日："))));
}

TEST_F(ServiceProgram, AFailedDayIsRolledBackLoggedAndRetriedLater) {
  // With syslog empty, the only audit row the test later counts must come from this run.
  open()->execute(QStringLiteral("delete from syslog"));
  open()->execute(QStringLiteral("alter table syslog alter column bz varchar(5)"));  // the day's log row cannot be written
  const QString first = first_.toString(QStringLiteral("yyyy-MM-dd"));
  auto service = start({QStringLiteral("--until-audited"), last_.toString(QStringLiteral("yyyy-MM-dd"))});
  QString out;
  QElapsedTimer waited;
  waited.start();
  // Unlike readUntil, this loop does not stop when the process exits; the error line is expected
  // while the service keeps running.
  while (!out.contains(QStringLiteral("夜审时发生错误：")) && waited.elapsed() < 20000) {
    service->waitForReadyRead(500);
    out += QString::fromUtf8(service->readAllStandardOutput());
  }
  // The '\n' right after the date makes the match the start line of first_ itself, not a longer
  // line beginning the same way.
  ASSERT_TRUE(out.contains(QStringLiteral("  开始夜审营业日：") + first + QLatin1Char('\n'))) << out.toStdString();
  // The failed day stays current and none of its report rows are left behind.
  EXPECT_EQ(param("CurrYYR"), first);
  EXPECT_EQ(open()->select(QStringLiteral("select count(*) from Rep_KF_YY where idate='%1'").arg(first)).field(0, 0).asInteger(), 0);

  // Widening the column again while the service runs lets its own retry succeed without a restart.
  open()->execute(QStringLiteral("alter table syslog alter column bz varchar(250)"));
  ASSERT_TRUE(service->waitForFinished(60000)) << "still running";
  out += QString::fromUtf8(service->readAllStandardOutput());
  EXPECT_EQ(service->exitCode(), 0);
  EXPECT_TRUE(out.contains(QStringLiteral("  结束夜审营业日：") + first)) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("  结束夜审营业日：") + last_.toString(QStringLiteral("yyyy-MM-dd"))));
  EXPECT_EQ(param("CurrYYR"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  // Exactly two audit rows: one for first_, whose failed attempt left none, and one for last_.
  EXPECT_EQ(open()->select(QStringLiteral("select count(*) from syslog where cz='夜审'")).field(0, 0).asInteger(), 2);
}

TEST_F(ServiceProgram, OfTwoCopiesAgainstOneDatabaseOneRunsAndTheOthersRefuse) {
  // A target date of 2999-12-31 is never reached, so this copy keeps running until the test kills
  // it.
  auto running = start({QStringLiteral("--until-audited"), QStringLiteral("2999-12-31")});
  QElapsedTimer waited;
  waited.start();
  while (param("ServerRunIP") == "<none>" && waited.elapsed() < 20000) QThread::msleep(50);
  ASSERT_NE(param("ServerRunIP"), "<none>");

  const struct {
    const char *name;
    QString machine;
  } others[] = {{"same machine", QStringLiteral("one")}, {"another machine", QStringLiteral("two")}};
  for (const auto &other : others) {
    auto second = start({}, other.machine);
    ASSERT_TRUE(second->waitForFinished(20000)) << other.name;
    // Each refusing copy ends with kOtherCopyRuns and names the reason on standard error.
    EXPECT_EQ(second->exitCode(), platform::exitstatus::kOtherCopyRuns) << other.name;
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardError()).contains(QStringLiteral("宾馆系统服务端已经启动"))) << other.name;
  }
  EXPECT_EQ(running->state(), QProcess::Running);
  // kill() sends SIGKILL, so this test does not check that the parameters are cleared; the signal
  // test covers that.
  running->kill();
  running->waitForFinished();
}

// Other programs read and write the database while the service runs, each
// opening and closing its own connection: the service keeps its write-ahead
// log, so its heartbeat stays visible and keeps a second copy away, and no
// outside write is lost.
TEST_F(ServiceProgram, OutsideProgramsLeaveTheRunningServiceItsLogAndItsGuard) {
  auto running = start({QStringLiteral("--until-audited"), QStringLiteral("2999-12-31")});
  // Two beats seen: the heartbeat's own connection is open.
  QStringList beats;
  QElapsedTimer waited;
  waited.start();
  // Three distinct ServerRunTime values mean the beat has changed at least twice.
  while (beats.size() < 3 && waited.elapsed() < 30000) {
    const QString beat = param("ServerRunTime");
    // Empty, missing and repeated values are skipped, so only new beats count.
    if (!beat.isEmpty() && beat != QStringLiteral("<none>") && !beats.contains(beat)) beats << beat;
    QThread::msleep(200);
  }
  ASSERT_EQ(beats.size(), 3) << "the heartbeat did not move";

  // Longer than the heartbeat's freshness: a lost log shows as a stuck beat.
  const QString wal = folder_.filePath(QStringLiteral("data/hotel.db-wal"));
  QString lastBeat = beats.last();
  int moved = 0;
  // Twelve one-second rounds, each opening an outside connection, inserting one row and closing
  // again.
  for (int second = 0; second < 12; ++second) {
    open()->execute(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('outside%1', 'kept')").arg(second));
    QThread::msleep(1000);
    // The -wal file must still exist after each outside connection closes.
    EXPECT_TRUE(QFileInfo::exists(wal)) << "after " << second << " s";
    const QString beat = param("ServerRunTime");
    // Counts the rounds in which the beat read from outside changed; at least 4 of 12 must show a
    // change.
    if (beat != lastBeat) ++moved;
    lastBeat = beat;
  }
  EXPECT_GE(moved, 4) << "the heartbeat seen from outside stood still";

  // A copy from another machine must still be refused after all the outside traffic.
  auto second = start({}, QStringLiteral("two"));
  ASSERT_TRUE(second->waitForFinished(20000));
  EXPECT_EQ(second->exitCode(), platform::exitstatus::kOtherCopyRuns);
  EXPECT_EQ(running->state(), QProcess::Running);
  running->kill();
  running->waitForFinished();
  // All 12 outside rows survive, even after the service was killed.
  EXPECT_EQ(open()->select(QStringLiteral("select count(*) from 系统设置 where 项目 like 'outside%'")).field(0, 0).asInteger(), 12);
}

// Two machines (or two users of one) start the service at the same moment
// over one database. Every other round starts without the parameter rows, so
// both starts also make them at once.
TEST_F(ServiceProgram, OfTwoCopiesStartedTogetherExactlyOneAudits) {
  const QString last = last_.toString(QStringLiteral("yyyy-MM-dd"));
  // Twenty rounds give the race between the two starts many chances to show.
  for (int round = 0; round < 20; ++round) {
    auto db = open();
    db->execute(QStringLiteral("delete from syslog"));
    // CurrYYR is reset to last_ each round, so each round has exactly that one day to audit.
    db->execute(QStringLiteral("update 系统设置 set ZFCS='%1' where 项目='CurrYYR'").arg(last));
    if (round % 2 == 0) {
      db->execute(QStringLiteral("delete from 系统设置 where 项目 in ('ServerRunIP', 'ServerRunTime', 'GDt_ZWNowYsgzIng')"));
    }
    // The fixture's connection is closed before both copies start, so only the two services touch
    // the database during the race.
    db.reset();
    auto one = start({QStringLiteral("--until-audited"), last}, QStringLiteral("one"));
    auto two = start({QStringLiteral("--until-audited"), last}, QStringLiteral("two"));
    ASSERT_TRUE(one->waitForFinished(60000)) << round;
    ASSERT_TRUE(two->waitForFinished(60000)) << round;
    const QList<int> codes{one->exitCode(), two->exitCode()};
    const QString errors = QString::fromUtf8(one->readAllStandardError() + two->readAllStandardError());
    // Only one copy audits the day: exactly one syslog row for last_.
    EXPECT_EQ(auditsOf(last_), 1) << "round " << round << ": " << errors.toStdString();
    // One copy exits with 0 and the other with kOtherCopyRuns, whichever wins.
    EXPECT_TRUE(codes.contains(0) && codes.contains(platform::exitstatus::kOtherCopyRuns))
        << "round " << round << ": " << codes[0] << ", " << codes[1] << ": " << errors.toStdString();
    // Making the parameter rows at the same moment must not surface as a UNIQUE constraint error
    // on standard error.
    EXPECT_FALSE(errors.contains(QStringLiteral("UNIQUE"))) << errors.toStdString();
  }
  // After all the rounds there is still exactly one ServerRunTime row.
  EXPECT_EQ(open()->select(QStringLiteral("select count(*) from 系统设置 where 项目='ServerRunTime'")).field(0, 0).asInteger(), 1);
}

// SIGINT, SIGTERM and SIGHUP end the service as a regular close does, without
// the question: a running audit is rolled back, the running flag and the
// heartbeat are cleared, the stop is logged, and a start right after runs.
TEST_F(ServiceProgram, AStopSignalEndsTheRunAndClearsItsParameters) {
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  const struct {
    const char *name;
    int signal;
    bool duringAudit;
  } cases[] = {{"SIGTERM", SIGTERM, true}, {"SIGINT", SIGINT, true}, {"SIGHUP", SIGHUP, false}};
  for (const auto &c : cases) {
    open()->execute(QStringLiteral("delete from syslog"));
    // For the two audit cases, CurrYYR at first_ gives the service a day to start auditing.
    setParam("CurrYYR", c.duringAudit ? first_.toString(QStringLiteral("yyyy-MM-dd")) : today);
    auto service = start({QStringLiteral("--until-audited"), QStringLiteral("2999-12-31")});
    QString out = readUntil(*service, c.duringAudit ? QStringLiteral("开始夜审营业日") : QStringLiteral("nothing"));
    if (!c.duringAudit) {
      QElapsedTimer waited;
      waited.start();
      while ((param("ServerRunIP") == "" || param("ServerRunIP") == "<none>") && waited.elapsed() < 20000) QThread::msleep(20);
    }
    // The signal is sent by POSIX kill to the child's pid, not through QProcess, so each signal
    // can be chosen.
    ASSERT_EQ(::kill(static_cast<pid_t>(service->processId()), c.signal), 0) << c.name;
    ASSERT_TRUE(service->waitForFinished(20000)) << c.name;
    out += QString::fromUtf8(service->readAllStandardOutput());
    // NormalExit with kDone shows the service caught the signal and ended by itself.
    EXPECT_EQ(service->exitStatus(), QProcess::NormalExit) << c.name;
    EXPECT_EQ(service->exitCode(), platform::exitstatus::kDone) << c.name;
    EXPECT_TRUE(out.contains(QStringLiteral("收到停止信号") + QLatin1String(c.name))) << out.toStdString();
    EXPECT_EQ(param("ServerRunIP"), "") << c.name;
    EXPECT_EQ(param("ServerRunTime"), "") << c.name;
    EXPECT_EQ(param("GDt_ZWNowYsgzIng"), "0") << c.name;
    // The signal can land after the audit has already finished; only when no end line appears must
    // the rollback be visible.
    if (c.duringAudit && !out.contains(QStringLiteral("结束夜审营业日"))) {
      EXPECT_TRUE(out.contains(QStringLiteral("夜审时发生错误："))) << out.toStdString();
      EXPECT_EQ(auditsOf(first_), 0) << "rolled back";
      EXPECT_EQ(param("CurrYYR"), first_.toString(QStringLiteral("yyyy-MM-dd")));
    }
    // The next start is not taken for a second copy.
    auto next = start({QStringLiteral("--until-audited"), QStringLiteral("2999-12-31")});
    // If the next start is still running after 3 seconds, it was not refused as a second copy; if
    // it finished, its standard error explains why.
    EXPECT_FALSE(next->waitForFinished(3000)) << c.name << ": " << next->readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(next->processId()), SIGTERM);
    // SIGTERM ends this copy the same way, with kDone.
    ASSERT_TRUE(next->waitForFinished(20000));
    EXPECT_EQ(next->exitCode(), platform::exitstatus::kDone);
  }
}

TEST_F(ServiceProgram, AFailedConnectionExitsWithItsStatus) {
  // The service is pointed at a database name that does not exist in data/.
  platform::IniFile(folder_.filePath(QStringLiteral("Setting.ini")))
      .writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("no_such_db"));
  auto service = start({});
  ASSERT_TRUE(service->waitForFinished(20000));
  // The connection failure is reported as kNoDatabase rather than a generic failure code.
  EXPECT_EQ(service->exitCode(), platform::exitstatus::kNoDatabase);
}

}  // namespace
