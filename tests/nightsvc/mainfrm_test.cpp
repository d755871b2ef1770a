// The service window over a generated hotel at a fixed time (2024-05-05 10:00;
// business days 2024-05-01 to 2024-05-04 wait for their audit).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "auditcore/datamodule.h"
#include "auditcore/sysinfo.h"
#include "auditlib_hotel.h"
#include "db/core/connection.h"
#include "nightsvc/heartbeat.h"
#include "nightsvc/ui/mainfrm.h"
#include "nightsvc/ui/startup.h"
#include "platform/gbk.h"
#include "platform/exitstatus.h"
#include "platform/inifile.h"
#include "platform/localaddress.h"
#include "platform/singleinstance.h"
#include "widgetfit.h"

using nightsvc::TfrmMain;

namespace {

const QString kSettingsTable = QStringLiteral("create table 系统设置 (项目 varchar(50) NOT NULL PRIMARY KEY, ZFCS varchar(250) NULL)");

class ServiceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    auditcore::SysInfo.DbKind = 1;
    options_.startWithSystem.autostartFolder = autostart_.path();
    options_.startWithSystem.programPath = QStringLiteral("/opt/hotel suite/nightsvc");
    options_.startWithSystem.arguments = {QStringLiteral("aa")};
  }

  std::unique_ptr<TfrmMain> window() { return std::make_unique<TfrmMain>(options_); }
  void setParam(const char *name, const QString &value) {
    hotel_.exec(QStringLiteral("delete from 系统设置 where 项目='%1'").arg(QLatin1String(name)));
    hotel_.exec(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('%1', '%2')").arg(QLatin1String(name), value));
  }
  QString param(const char *name) { return hotel_.param(QLatin1String(name)); }
  QString logFile(const char *name) {
    QFile file(hotel_.folder() + QStringLiteral("/Log/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? platform::fromGbk(file.readAll()) : QString();
  }
  void screenshot(QWidget &w, const char *name) {
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!folder.isEmpty()) w.grab().save(folder + QLatin1Char('/') + QLatin1String(name));
  }

  AuditLibHotel hotel_;
  auditcore::DataModuleScope module_;
  QTemporaryDir autostart_;
  nightsvc::ServiceWindowOptions options_;
};

TEST_F(ServiceWindow, AStartTakesTheHeartbeatAndShowsTheBusinessDay) {
  platform::IniFile(hotel_.folder() + QStringLiteral("/TelSet.ini")).writeInteger(QStringLiteral("Set"), QStringLiteral("Auto"), 1);
  auto w = window();
  ASSERT_TRUE(w->started());
  EXPECT_EQ(w->windowTitle(), "宾馆系统服务程序");
  EXPECT_EQ(param("ServerRunIP"), platform::localAddressText());
  EXPECT_EQ(param("ServerRunTime"), "2024-05-05 10:00:00");
  EXPECT_EQ(param("GDt_ZWNowYsgzIng"), "0");
  w->show();
  EXPECT_EQ(w->edtYY->text(), "2024-05-01");
  EXPECT_TRUE(w->timYS->isActive());
  EXPECT_TRUE(w->timRunTime->isActive());
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_TRUE(w->chkAuto->isChecked());
  EXPECT_TRUE(w->mmoYSLog->toPlainText().isEmpty());
  EXPECT_TRUE(hotel_.prompter.texts().isEmpty()) << hotel_.prompter.texts().join('|').toStdString();
  EXPECT_TRUE(auditcore::dm->TableExists(QStringLiteral("Rep_KF_GZLOG")));
  EXPECT_FALSE(auditcore::dm->ColumnExists(QStringLiteral("jjb"), QStringLiteral("AutoSJJE")));
}

TEST_F(ServiceWindow, AFreshHeartbeatOfAnotherCopyRefusesTheStartAndChangesNothing) {
  const struct {
    QString ip;
    QString message;
  } cases[] = {
      {QStringLiteral("192.168.1.5"), QStringLiteral("宾馆系统服务端已经在[192.168.1.5]启动")},
      {platform::localAddressText(), QStringLiteral("宾馆系统服务端已经启动")},
  };
  for (const auto &c : cases) {
    hotel_.prompter.clear();
    setParam("ServerRunIP", c.ip);
    setParam("ServerRunTime", QStringLiteral("2024-05-05 09:59:51"));
    auto w = window();
    EXPECT_FALSE(w->started());
    EXPECT_EQ(hotel_.prompter.texts(), QStringList{c.message});
    EXPECT_EQ(param("ServerRunTime"), "2024-05-05 09:59:51");
    EXPECT_EQ(param("GDt_ZWNowYsgzIng"), "<none>");
  }
  setParam("ServerRunTime", QStringLiteral("2024-05-05 09:59:50"));  // ten seconds old: taken for dead
  EXPECT_TRUE(window()->started());
}

TEST_F(ServiceWindow, WithoutADatabaseOrItsHeartbeatTheStartEndsAfterItsMessage) {
  const QString failed = QStringLiteral("数据库连接失败！请确认您的配置正确或与软件供应商联系");
  const struct {
    const char *name;
    const char *key;
    const char *value;
  } cases[] = {
      {"wrong database", "StrDbName", "nohotel"},
      {"account set that cannot be looked up", "DZT", "1"},
  };
  hotel_.exec(QStringLiteral("drop table dzt"));
  for (const auto &c : cases) {
    hotel_.prompter.clear();
    hotel_.setting(QLatin1String(c.key), QLatin1String(c.value));
    auto w = window();
    EXPECT_FALSE(w->started()) << c.name;
    const QStringList shown = hotel_.prompter.texts();
    ASSERT_EQ(shown.size(), 1) << c.name << ": the failure is told once";
    EXPECT_TRUE(shown[0].startsWith(failed + QLatin1Char('\n')) && shown[0].size() > failed.size() + 1)
        << c.name << ": the reason beneath the message";
    hotel_.setting(QStringLiteral("StrDbName"), QStringLiteral("hotel"));
    hotel_.setting(QStringLiteral("DZT"), QStringLiteral("0"));
  }
  EXPECT_EQ(param("ServerRunIP"), "<none>");

  // Open, but the heartbeat cannot be written.
  hotel_.prompter.clear();
  hotel_.exec(QStringLiteral("drop table 系统设置"));
  hotel_.exec(QStringLiteral("create table 系统设置 (项目 varchar(50) NOT NULL PRIMARY KEY, ZFCS varchar(5) NULL)"));
  auto w = window();
  EXPECT_FALSE(w->started());
  ASSERT_EQ(hotel_.prompter.texts().size(), 1);
  EXPECT_TRUE(hotel_.prompter.texts()[0].contains(QStringLiteral("truncated"))) << hotel_.prompter.texts()[0].toStdString();
}

TEST_F(ServiceWindow, TheAccessKindSaysSoInTheCaption) {
  hotel_.makeDatabase(QStringLiteral("daduzor"), 5);
  auditcore::SysInfo.DbKind = 0;
  auto w = window();
  auditcore::SysInfo.DbKind = 1;
  ASSERT_TRUE(w->started());
  EXPECT_EQ(w->windowTitle(), "宾馆系统服务程序(Access版)");
  EXPECT_EQ(hotel_.param(QStringLiteral("ServerRunIP"), QStringLiteral("daduzor")), platform::localAddressText());
}

TEST_F(ServiceWindow, ASecondCopyOnTheMachineIsRefusedBeforeTheDatabase) {
  QTemporaryDir locks;
  platform::SingleInstanceLock running(QStringLiteral("宾馆系统服务程序"), locks.path());
  ASSERT_TRUE(running.tryAcquire());
  hotel_.removeSettings();  // were the database reached, its failure would show
  nightsvc::ServiceOptions options;
  options.lockFolder = locks.path();
  options.window = options_;
  bool ran = false;
  options.run = [&](TfrmMain &) { return ran = true, 0; };
  EXPECT_EQ(nightsvc::startNightService(options), platform::exitstatus::kOtherCopyRuns);
  EXPECT_FALSE(ran);
  EXPECT_EQ(hotel_.prompter.texts(), QStringList{QStringLiteral("宾馆系统服务端已经启动")});
}

TEST_F(ServiceWindow, ReleasedDaysAreAuditedStepByStepAndLogged) {
  setParam("FLastGZSJ", QStringLiteral("2024-05-05 09:00:00"));
  auto w = window();
  w->show();
  w->timYS->stop();
  w->timYSTimer();  // the first due step makes the release row
  EXPECT_EQ(hotel_.count(QStringLiteral("select count(*) from Rep_KF_GZLOG where ZDRQ='2024-05-01' and ZT=0")), 1);
  hotel_.exec(QStringLiteral("update Rep_KF_GZLOG set ZT=1"));
  hotel_.exec(QStringLiteral("insert into Rep_KF_GZLOG (ZDRQ, ZT) values ('2024-05-02', 1)"));
  w->timYSTimer();
  EXPECT_EQ(w->edtYY->text(), "2024-05-02");
  w->timYSTimer();
  EXPECT_EQ(w->edtYY->text(), "2024-05-03");
  EXPECT_TRUE(w->timYS->isActive()) << "the next step is due two seconds after this one";
  EXPECT_EQ(param("CurrYYR"), "2024-05-03");
  EXPECT_GT(hotel_.count(QStringLiteral("select count(*) from Rep_KF_YYSR where idate='2024-05-02'")), 0);
  const QStringList memo = w->mmoYSLog->toPlainText().split(QLatin1Char('\n'));
  EXPECT_EQ(memo, (QStringList{QStringLiteral("2024-05-05 10:00:00  开始夜审营业日：2024-05-01"),
                               QStringLiteral("2024-05-05 10:00:00  结束夜审营业日：2024-05-01"),
                               QStringLiteral("2024-05-05 10:00:00  开始夜审营业日：2024-05-02"),
                               QStringLiteral("2024-05-05 10:00:00  结束夜审营业日：2024-05-02")}));
  screenshot(*w, "TfrmMain-log.png");

  hotel_.prompter.answer(true);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(logFile("20240505.txt"), memo.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(ServiceWindow, NoticesOfASwitchedOffAuditAndOfALongBacklog) {
  setParam("GBo_ZWAutoGZ", QStringLiteral("0"));
  auto w = window();
  w->show();
  w->timYSTimer();
  EXPECT_EQ(w->labYSBZ->text(), "请在前台-账务中心-手动夜审过账");
  screenshot(*w, "TfrmMain-manual.png");
  setParam("GBo_ZWAutoGZ", QStringLiteral("1"));
  setParam("FLastGZSJ", QStringLiteral("2024-06-10 09:00:00"));
  hotel_.setClock(at("2024-06-10 10:00:00"));
  w->timYSTimer();
  EXPECT_TRUE(w->labYSBZ->text().isEmpty());
  EXPECT_TRUE(w->Panel3->isVisible());
  w->AddAuditLog(QStringLiteral("您还未设置夜审时间，请先设置夜审时间"));
  screenshot(*w, "TfrmMain-backlog.png");
  hotel_.setClock(at("2024-06-11 02:00:00"));
  w->timYSTimer();
  EXPECT_FALSE(w->Panel3->isVisible());
}

// Every text of the window whole, at the desktop's default font and at one
// of 12 points: the window keeps its own font.
TEST_F(ServiceWindow, EveryTextFitsAtEveryDesktopFont) {
  setParam("GBo_ZWAutoGZ", QStringLiteral("0"));
  const QFont desktop = QApplication::font();
  for (const int points : {0, 12}) {
    if (points > 0) {
      QFont font = desktop;
      font.setPointSize(points);
      QApplication::setFont(font);
    }
    auto w = window();
    w->show();
    w->timYSTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->labYSBZ->text(), "请在前台-账务中心-手动夜审过账");
    EXPECT_EQ(UnfitTexts(*w), QStringList()) << points << " pt";
    screenshot(*w, points > 0 ? "TfrmMain-manual-12pt.png" : "TfrmMain-manual-default.png");
    hotel_.prompter.answer(true);
    w->close();
  }
  QApplication::setFont(desktop);
}

TEST_F(ServiceWindow, ClosingAsksThenStoresTheStartWithTheSessionAndClearsTheHeartbeat) {
  const QString entry = autostart_.filePath(QStringLiteral("nightsvc.desktop"));
  auto w = window();
  w->show();
  w->AddAuditLog(QStringLiteral("一行日志"));
  w->chkAuto->setChecked(true);
  EXPECT_FALSE(QFile::exists(entry)) << "the box writes nothing when clicked";

  hotel_.prompter.answer(false);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(hotel_.prompter.texts(), QStringList{QStringLiteral("您确定退出本软件吗？")});
  EXPECT_EQ(param("ServerRunTime"), "2024-05-05 10:00:00");
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_TRUE(logFile("20240505.txt").isEmpty());

  hotel_.prompter.answer(true);
  EXPECT_TRUE(w->close());
  QFile desktop(entry);
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  EXPECT_TRUE(desktop.readAll().contains("\nExec=\"/opt/hotel suite/nightsvc\" \"aa\"\n"));
  EXPECT_EQ(platform::IniFile(hotel_.folder() + QStringLiteral("/TelSet.ini")).readInteger(QStringLiteral("Set"), QStringLiteral("Auto"), 0), 1);
  EXPECT_EQ(param("ServerRunIP"), "");
  EXPECT_EQ(param("ServerRunTime"), "");
  EXPECT_EQ(param("GDt_ZWNowYsgzIng"), "0");
  EXPECT_EQ(logFile("20240505.txt"), "2024-05-05 10:00:00  一行日志\r\n");

  // The next run closes with the box clear: the entry goes.
  auto next = window();
  next->show();
  EXPECT_TRUE(next->chkAuto->isChecked());
  next->chkAuto->setChecked(false);
  hotel_.prompter.answer(true);
  EXPECT_TRUE(next->close());
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_EQ(platform::IniFile(hotel_.folder() + QStringLiteral("/TelSet.ini")).readInteger(QStringLiteral("Set"), QStringLiteral("Auto"), 1), 0);
}

TEST_F(ServiceWindow, TheHeartbeatStaysOutOfTheAuditsTransaction) {
  auto w = window();
  ASSERT_TRUE(w->started());
  hotel_.setClock(at("2024-05-05 10:00:02"));
  nightsvc::Heartbeat heartbeat(*auditcore::dm->adoConn);
  {
    db::Transaction audit(*auditcore::dm->adoConn);
    auditcore::dm->ExecSql(QStringLiteral("update 系统设置 set ZFCS='2024-05-02' where 项目='CurrYYR'"));
    // The embedded engine has one writer: the stamp waits for the audit rather than joining it.
    EXPECT_FALSE(heartbeat.beat());
  }  // rolled back
  EXPECT_TRUE(heartbeat.beat());
  EXPECT_EQ(param("ServerRunTime"), "2024-05-05 10:00:02");
  EXPECT_EQ(param("CurrYYR"), "2024-05-01");
}

TEST_F(ServiceWindow, AFailingHeartbeatIsLoggedOncePerSpell) {
  auto w = window();
  w->show();
  hotel_.exec(QStringLiteral("drop table 系统设置"));
  w->timRunTimeTimer();
  w->timRunTimeTimer();
  EXPECT_EQ(w->auditLog().lines().size(), 1);
  EXPECT_TRUE(w->auditLog().lines().value(0).contains(QStringLiteral("更新运行时间时发生错误：")));
  hotel_.exec(kSettingsTable);
  w->timRunTimeTimer();
  EXPECT_EQ(w->auditLog().lines().size(), 1);
  hotel_.exec(QStringLiteral("drop table 系统设置"));
  w->timRunTimeTimer();
  EXPECT_EQ(w->auditLog().lines().size(), 2) << "a new spell is logged again";
}

}  // namespace
