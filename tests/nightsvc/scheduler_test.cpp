// The scheduler step over a generated hotel whose business days 2024-05-01 to
// 2024-05-04 wait for their audit (night-audit time 03:00, CurrYYR 2024-05-01).
#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <stdexcept>

#include "auditcore/datamodule.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"
#include "auditlib_hotel.h"
#include "db/core/error.h"
#include "nightsvc/connect.h"
#include "nightsvc/runnightaudit.h"
#include "nightsvc/scheduler.h"

using nightsvc::NightAuditScheduler;
using nightsvc::StepOutcome;

namespace {

// Fixture that drives NightAuditScheduler one step at a time against a fake clock and, unless a
// test replaces it, a fake audit runner. Members are built in declaration order: hotel_ and
// module_ first, then the clock, logs and runner, and scheduler_ last, because its lambdas read
// now_, runner_ and log_.
class SchedulerStep : public ::testing::Test {
 public:
  void SetUp() override {
    // The connection is made in SetUp, after hotel_ and module_ exist; an ASSERT failure here
    // stops the test before any step.
    ASSERT_TRUE(nightsvc::ConnectAuditDb(1));
    auditcore::UpgradeReportSchema(auditcore::ShiftHandInColumns::Leave);
    // Posting up to 2024-05-05 09:00 covers every waiting day, so only the cases that change
    // FLastGZSJ end in NotPosted.
    setParam("FLastGZSJ", "2024-05-05 09:00:00");
    scheduler_.showDay(QStringLiteral("2024-05-01"));
  }

  // Delete then insert, so the row ends up with exactly one value whether or not it existed
  // before.
  void setParam(const char *name, const QString &value) {
    hotel_.exec(QStringLiteral("delete from 系统设置 where 项目='%1'").arg(QLatin1String(name)));
    hotel_.exec(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('%1', '%2')").arg(QLatin1String(name), value));
  }
  // The front desk's release row of a day; state is an SQL value ("1", "0", "NULL").
  void release(const char *day, const char *state = "1") {
    // The state is put in unquoted, so passing "NULL" stores an SQL null rather than the text.
    hotel_.exec(QStringLiteral("insert into Rep_KF_GZLOG (ZDRQ, ZT) values ('%1 00:00:00', %2)")
                    .arg(QLatin1String(day), QLatin1String(state)));
  }
  QString param(const char *name) { return hotel_.param(QLatin1String(name)); }

  // A runner that stands for the night audit: it moves CurrYYR on when it
  // succeeds and notes the running flag it saw.
  int fakeAudit(const QString &day, const QString &operatorName, QString *errorText) {
    // Records each call as day/operator; an empty operator gives, for example, "2024-05-01/".
    ran_ << day + QLatin1Char('/') + operatorName;
    flagDuringRun_ = param("GDt_ZWNowYsgzIng");
    if (fakeResult_ == 0) {
      // Only a result of 0 moves CurrYYR, one day on: 2024-05-01 becomes 2024-05-02, which the
      // scheduler then shows.
      setParam("CurrYYR", QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (fakeThrows_) throw db::Error(QStringLiteral("Communication link failure"));
    *errorText = fakeResult_ == -2 ? QStringLiteral("未设置夜审时间") : QStringLiteral("statement failed");
    return fakeResult_;
  }

  AuditLibHotel hotel_;
  auditcore::DataModuleScope module_;
  QDateTime now_ = at("2024-05-05 10:00:00");
  QStringList log_;
  QStringList ran_;
  QString flagDuringRun_;
  int fakeResult_ = 0;
  bool fakeThrows_ = false;
  std::function<int(const QString &, const QString &, QString *)> runner_ =
      [this](const QString &day, const QString &op, QString *error) { return fakeAudit(day, op, error); };
  // Calls go through runner_ rather than capturing it, so a test can swap runner_ after scheduler_
  // has been built.
  NightAuditScheduler scheduler_{[this] { return now_; },
                                 [this](const QString &day, const QString &op, QString *error) { return runner_(day, op, error); },
                                 [this](const QString &text) { log_ << text; }};
};

TEST_F(SchedulerStep, RunsADayOnlyWhenItIsDuePostedAndReleased) {
  const struct {
    const char *name;
    std::function<void(SchedulerStep &)> arrange;
    const char *now;
    StepOutcome outcome;
  } cases[] = {
      {"at the night-audit time itself", [](SchedulerStep &t) { t.release("2024-05-01"); }, "2024-05-01 03:00:00",
       StepOutcome::NotDue},
      {"one second later", [](SchedulerStep &t) { t.release("2024-05-01"); }, "2024-05-01 03:00:01", StepOutcome::Audited},
      {"posted only up to the evening before the day before",
       [](SchedulerStep &t) {
         t.release("2024-05-01");
         t.setParam("FLastGZSJ", "2024-04-29 23:59:59");
       },
       "2024-05-05 10:00:00", StepOutcome::NotPosted},
      {"posted up to the day before",
       [](SchedulerStep &t) {
         t.release("2024-05-01");
         t.setParam("FLastGZSJ", "2024-04-30 00:00:00");
       },
       "2024-05-05 10:00:00", StepOutcome::Audited},
      {"posting time that is no date",
       [](SchedulerStep &t) {
         t.release("2024-05-01");
         t.setParam("FLastGZSJ", "never");
       },
       "2024-05-05 10:00:00", StepOutcome::NotPosted},
      {"release row with ZT 0", [](SchedulerStep &t) { t.release("2024-05-01", "0"); }, "2024-05-05 10:00:00",
       StepOutcome::NotReleased},
      {"release row with ZT NULL", [](SchedulerStep &t) { t.release("2024-05-01", "NULL"); }, "2024-05-05 10:00:00",
       StepOutcome::NotReleased},
      {"release row of another day only", [](SchedulerStep &t) { t.release("2024-05-02"); }, "2024-05-05 10:00:00",
       StepOutcome::ReleaseCreated},
      {"blank night-audit time",
       [](SchedulerStep &t) {
         t.release("2024-05-01");
         t.setParam("GDt_ZWYSSJ", "");
       },
       "2024-05-05 10:00:00", StepOutcome::NoAuditTime},
      {"night-audit time that is no time: due from midnight",
       [](SchedulerStep &t) {
         t.release("2024-05-01");
         t.setParam("GDt_ZWYSSJ", "25:99");
       },
       "2024-05-01 00:00:01", StepOutcome::Audited},
  };
  for (const auto &c : cases) {
    // Every case starts from the same release table and parameters; arrange() then changes only
    // what the case needs.
    hotel_.exec(QStringLiteral("delete from Rep_KF_GZLOG"));
    setParam("GDt_ZWYSSJ", "03:00");
    setParam("FLastGZSJ", "2024-05-05 09:00:00");
    setParam("CurrYYR", "2024-05-01");
    scheduler_.showDay(QStringLiteral("2024-05-01"));
    ran_.clear();
    c.arrange(*this);
    now_ = at(c.now);
    EXPECT_EQ(scheduler_.step(), c.outcome) << c.name;
    // The runner is called exactly once, and only when the outcome is Audited.
    EXPECT_EQ(ran_.size(), c.outcome == StepOutcome::Audited ? 1 : 0) << c.name;
  }
}

TEST_F(SchedulerStep, TheFirstDueStepOnlyCreatesTheReleaseRowThenTheReleasedDayRuns) {
  EXPECT_EQ(scheduler_.step(), StepOutcome::ReleaseCreated);
  EXPECT_TRUE(ran_.isEmpty());
  // The row made by the scheduler has ZT=0 and no IP, so the day waits until the front desk
  // releases it.
  EXPECT_EQ(hotel_.count(QStringLiteral("select count(*) from Rep_KF_GZLOG where ZDRQ='2024-05-01' and ZT=0 and IP is null")), 1);
  // The second step finds that row again instead of adding another.
  EXPECT_EQ(scheduler_.step(), StepOutcome::NotReleased);
  EXPECT_EQ(hotel_.count(QStringLiteral("select count(*) from Rep_KF_GZLOG")), 1) << "one row per day";

  hotel_.exec(QStringLiteral("update Rep_KF_GZLOG set ZT=1"));  // the front desk releases the day
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited);
  EXPECT_EQ(ran_, QStringList{QStringLiteral("2024-05-01/")}) << "the day shown, with no operator";
  // The running flag is "1" while the runner works and "0" after it returns.
  EXPECT_EQ(flagDuringRun_, "1");
  EXPECT_EQ(param("GDt_ZWNowYsgzIng"), "0");
  // The day shown follows CurrYYR, which the fake runner moved on by one.
  EXPECT_EQ(scheduler_.dayShown(), "2024-05-02");
  EXPECT_EQ(log_, (QStringList{QStringLiteral("开始夜审营业日：2024-05-01"), QStringLiteral("结束夜审营业日：2024-05-01")}));

  EXPECT_EQ(scheduler_.step(), StepOutcome::ReleaseCreated) << "the next day's row comes at its first due step";
  EXPECT_EQ(hotel_.count(QStringLiteral("select count(*) from Rep_KF_GZLOG where ZDRQ='2024-05-02' and ZT=0")), 1);
}

TEST_F(SchedulerStep, AFailedRunIsLoggedAndTheSameDayTriedAgain) {
  const struct {
    const char *name;
    int result;
    bool throws;
    const char *logged;
  } cases[] = {
      {"no night-audit time", -2, false, "夜审时发生错误：未设置夜审时间"},
      {"rolled back", -99, false, "夜审时发生错误：statement failed"},
      {"runner throws", -99, true, "夜审时发生错误：Communication link failure"},
  };
  // One release row serves all three cases, since a failed run leaves the day released.
  release("2024-05-01");
  for (const auto &c : cases) {
    log_.clear();
    setParam("CurrYYR", "2024-05-01");
    fakeResult_ = c.result;
    fakeThrows_ = c.throws;
    EXPECT_EQ(scheduler_.step(), StepOutcome::AuditFailed) << c.name;
    // The second log line is the fixed prefix followed by the runner's error text or the
    // exception's message.
    EXPECT_EQ(log_, (QStringList{QStringLiteral("开始夜审营业日：2024-05-01"), QString::fromUtf8(c.logged)})) << c.name;
    EXPECT_EQ(scheduler_.dayShown(), "2024-05-01") << c.name;
    EXPECT_EQ(param("GDt_ZWNowYsgzIng"), "0") << c.name;
    // Even when the runner throws, the flag and auditRunning() are cleared and the day shown stays
    // the same.
    EXPECT_FALSE(scheduler_.auditRunning()) << c.name;
  }
  fakeResult_ = 0;
  fakeThrows_ = false;
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited) << "retried at the next step";
}

TEST_F(SchedulerStep, AutomaticAuditSwitchedOffShowsTheNoticeUntilSwitchedOn) {
  release("2024-05-01");
  setParam("GBo_ZWAutoGZ", "0");
  EXPECT_EQ(scheduler_.step(), StepOutcome::AutoAuditOff);
  EXPECT_EQ(scheduler_.autoAuditNotice(), "请在前台-账务中心-手动夜审过账");
  EXPECT_TRUE(ran_.isEmpty());
  EXPECT_TRUE(log_.isEmpty());
  // The padded value " 1 " still counts as switched on.
  setParam("GBo_ZWAutoGZ", " 1 ");
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited);
  EXPECT_TRUE(scheduler_.autoAuditNotice().isEmpty());
}

TEST_F(SchedulerStep, ABacklogOfMoreThanThirtyDaysRunsOnlyAtNight) {
  for (const char *day : {"2024-05-01", "2024-05-02"}) release(day);
  // From 2024-05-01 to 2024-06-10 is 40 days (30 to 2024-05-31, then 10 more), more than the
  // 30-day limit.
  now_ = at("2024-06-10 10:00:00");  // 40 days after the day shown
  EXPECT_EQ(scheduler_.step(), StepOutcome::BacklogWaits);
  EXPECT_TRUE(scheduler_.backlogNoticeShown());
  EXPECT_TRUE(ran_.isEmpty());

  // At 02:00 the backlog runs.
  now_ = at("2024-06-11 02:00:00");
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited);
  EXPECT_FALSE(scheduler_.backlogNoticeShown());
  // Each step audits a single day, so two steps move the day shown from 2024-05-01 to 2024-05-03.
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited) << "one day per step";
  EXPECT_EQ(scheduler_.dayShown(), "2024-05-03");
  // At 06:00 the backlog waits again, with no audit run.
  now_ = at("2024-06-11 06:00:00");
  EXPECT_EQ(scheduler_.step(), StepOutcome::BacklogWaits);
  EXPECT_EQ(ran_, (QStringList{QStringLiteral("2024-05-01/"), QStringLiteral("2024-05-02/")}));
}

TEST_F(SchedulerStep, ABacklogOfAFewDaysIsAuditedInOrderByTheNightAudit) {
  // The real night audit replaces the fake runner here.
  runner_ = nightsvc::RunNightAuditDay;
  for (const char *day : {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04"}) release(day);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(scheduler_.step(), StepOutcome::Audited) << i;
  EXPECT_EQ(param("CurrYYR"), "2024-05-05");
  // LastYSSJ holds the same time as now_.
  EXPECT_EQ(param("LastYSSJ"), "2024-05-05 10:00:00");
  // Four audit rows with an empty czy, one for each day, since the scheduler passes no operator.
  EXPECT_EQ(hotel_.count(QStringLiteral("select count(*) from syslog where cz='夜审' and czy=''")), 4);
  for (const char *day : {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04"}) {
    EXPECT_GT(hotel_.count(QStringLiteral("select count(*) from Rep_KF_FWFX where idate='%1'").arg(QLatin1String(day))), 0) << day;
  }
  // Room charges of the posting-date view are marked as posted.
  EXPECT_EQ(hotel_.count(QStringLiteral("select count(*) from Rep_KF_YY where iflag=0 and fz>0 and isGZ is null "
                                        "and bz<>'房价调整' and bz<>'撤单'")),
            0);
  EXPECT_EQ(scheduler_.dayShown(), "2024-05-05");
  EXPECT_EQ(scheduler_.step(), StepOutcome::ReleaseCreated) << "today's day ended at 03:00";
}

TEST_F(SchedulerStep, ARolledBackNightAuditLeavesNothingAndRunsAgainOnceMended) {
  runner_ = nightsvc::RunNightAuditDay;
  release("2024-05-01");
  hotel_.exec(QStringLiteral("delete from syslog"));
  // The audit's own log row is too long for the narrowed column, so the audit fails at its end and
  // must roll back.
  hotel_.exec(QStringLiteral("alter table syslog alter column bz varchar(5)"));  // the log row no longer fits
  EXPECT_EQ(scheduler_.step(), StepOutcome::AuditFailed);
  ASSERT_EQ(log_.size(), 2);
  EXPECT_TRUE(log_[1].startsWith(QStringLiteral("夜审时发生错误："))) << log_[1].toStdString();
  // The prefix alone is 8 characters, so anything longer carries the cause.
  EXPECT_GT(log_[1].size(), 8) << "the cause is logged";
  EXPECT_EQ(hotel_.count(QStringLiteral("select count(*) from Rep_KF_YY where idate='2024-05-01'")), 0);
  EXPECT_EQ(param("CurrYYR"), "2024-05-01");
  // LastYSSJ was never written, so its row is still missing.
  EXPECT_EQ(param("LastYSSJ"), "<none>");
  EXPECT_EQ(param("GDt_ZWNowYsgzIng"), "0");

  // After the column is widened again, the same day runs at the next step.
  hotel_.exec(QStringLiteral("alter table syslog alter column bz varchar(250)"));
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited);
  EXPECT_EQ(param("CurrYYR"), "2024-05-02");
}

TEST_F(SchedulerStep, AnErrorOutsideTheAuditIsLoggedAndTheNextStepRuns) {
  hotel_.exec(QStringLiteral("drop table Rep_KF_GZLOG"));
  // The scheduler's release-row insert names ZT, so with the column gone the insert fails before
  // any audit.
  hotel_.exec(QStringLiteral("create table Rep_KF_GZLOG (ZDRQ datetime)"));  // no ZT: the insert fails
  EXPECT_EQ(scheduler_.step(), StepOutcome::StepFailed);
  ASSERT_EQ(log_.size(), 1);
  // Errors outside the audit carry their own prefix, separate from audit failures.
  EXPECT_TRUE(log_[0].startsWith(QStringLiteral("夜审检查时发生错误："))) << log_[0].toStdString();

  // With ZT back, the next step gets through and creates the release row.
  hotel_.exec(QStringLiteral("alter table Rep_KF_GZLOG add ZT int"));
  EXPECT_EQ(scheduler_.step(), StepOutcome::ReleaseCreated);
}

TEST_F(SchedulerStep, ABusinessDayMovedElsewhereIsLoggedAndFollowed) {
  release("2024-05-01");
  release("2024-05-03");
  // CurrYYR is moved past the day shown, two days ahead.
  setParam("CurrYYR", "2024-05-03");  // the front desk audited two days itself
  EXPECT_EQ(scheduler_.step(), StepOutcome::DayMoved);
  EXPECT_TRUE(ran_.isEmpty()) << "neither the day shown nor the other day is audited in this step";
  EXPECT_EQ(log_, QStringList{QStringLiteral("营业日已改为2024-05-03，不夜审营业日：2024-05-01")});
  // The scheduler takes the new day as the day shown.
  EXPECT_EQ(scheduler_.dayShown(), "2024-05-03");
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited);
  // The next step audits the new day, which has its own release row.
  EXPECT_EQ(ran_, QStringList{QStringLiteral("2024-05-03/")});
}

TEST_F(SchedulerStep, AStepEnteredDuringARunDoesNotStartASecond) {
  release("2024-05-01");
  StepOutcome inner = StepOutcome::NotConnected;
  // The runner calls step() again from inside the run and returns 0 without moving CurrYYR.
  runner_ = [&](const QString &, const QString &, QString *) {
    inner = scheduler_.step();
    return 0;
  };
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited);
  // The inner step sees the run in progress and returns AuditRunning instead of starting a second
  // run.
  EXPECT_EQ(inner, StepOutcome::AuditRunning);
}

// The data layer closes a connection it finds lost (the database server
// restarted during an audit, say); the service must take it up again by itself.
TEST_F(SchedulerStep, AClosedConnectionIsReopenedAndNothingRunsWhileItCannotBe) {
  release("2024-05-01");
  const QString database = hotel_.folder() + QStringLiteral("/data/hotel.db");
  // Moving the database file away makes reopening fail.
  ASSERT_TRUE(QFile::rename(database, database + QStringLiteral(".away")));
  auditcore::dm->adoConn->close();
  EXPECT_EQ(scheduler_.step(), StepOutcome::NotConnected);
  EXPECT_EQ(scheduler_.step(), StepOutcome::NotConnected);
  EXPECT_TRUE(ran_.isEmpty());
  // Two failing steps give only one log line while the database stays away.
  ASSERT_EQ(log_.size(), 1) << "logged once while the database stays away";
  EXPECT_TRUE(log_[0].startsWith(QStringLiteral("夜审检查时发生错误："))) << log_[0].toStdString();
  // The prefix alone is 10 characters, so anything longer carries the cause.
  EXPECT_GT(log_[0].size(), 10) << "with the cause";

  ASSERT_TRUE(QFile::rename(database + QStringLiteral(".away"), database));
  // Once the file is back, the step reopens the connection and audits the waiting day.
  EXPECT_EQ(scheduler_.step(), StepOutcome::Audited);
  EXPECT_EQ(ran_, QStringList{QStringLiteral("2024-05-01/")});
}

TEST(SchedulerStepAccess, WritesTheReleaseRowAndAuditsInAccessSql) {
  AuditLibHotel hotel;
  const QString access = QStringLiteral("daduzor");
  // A second database named by access is made beside the default one.
  hotel.makeDatabase(access, 5);
  hotel.exec(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('FLastGZSJ', '2024-05-05 09:00:00')"), access);
  auditcore::DataModuleScope module;
  // The scheduler and real runner here work only on the database opened by this connection.
  ASSERT_TRUE(nightsvc::ConnectAuditDb(0));
  auditcore::UpgradeReportSchema(auditcore::ShiftHandInColumns::Leave);
  QStringList log;
  NightAuditScheduler scheduler([] { return at("2024-05-05 10:00:00"); }, nightsvc::RunNightAuditDay,
                                [&](const QString &text) { log << text; });
  scheduler.showDay(QStringLiteral("2024-05-01"));
  EXPECT_EQ(scheduler.step(), StepOutcome::ReleaseCreated);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_KF_GZLOG where ZDRQ='2024-05-01' and ZT=0"), access), 1);
  // The row written in the previous step is found again, so no second row is made.
  EXPECT_EQ(scheduler.step(), StepOutcome::NotReleased) << "the row is found again";
  hotel.exec(QStringLiteral("update Rep_KF_GZLOG set ZT=1"), access);
  EXPECT_EQ(scheduler.step(), StepOutcome::Audited) << log.join('|').toStdString();
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR"), access), "2024-05-02");
  // The default database keeps its CurrYYR; only the second database moved on.
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-01") << "the SQL Server database is not touched";
  // DbKind is global state that ConnectAuditDb(0) changed; it is set back to 1 so later tests
  // start with the same value as before.
  auditcore::SysInfo.DbKind = 1;
}

TEST_F(SchedulerStep, TheServicesNightAuditNeedsATimeAndLeavesTheShiftTableAlone) {
  setParam("GDt_ZWYSSJ", "");
  QString error;
  // Without a night-audit time, the real runner returns -2 and leaves CurrYYR unchanged.
  EXPECT_EQ(nightsvc::RunNightAuditDay(QStringLiteral("2024-05-01"), QString(), &error), -2);
  EXPECT_EQ(error, "未设置夜审时间");
  // The message the runner raises is caught by the test prompter.
  EXPECT_EQ(hotel_.prompter.texts(), QStringList{QStringLiteral("您还未设置夜审时间，请先设置夜审时间")});
  EXPECT_EQ(param("CurrYYR"), "2024-05-01");
  // SetUp ran UpgradeReportSchema with ShiftHandInColumns::Leave, and the audit did not add the
  // AutoSJJE column to jjb either.
  EXPECT_FALSE(auditcore::dm->ColumnExists(QStringLiteral("jjb"), QStringLiteral("AutoSJJE")));
}

}  // namespace
