// The main window's backup, online-directory and port-mapping controls over a
// real database, with the directory and the router played by local fakes.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include "fake_router.h"
#include "hub_fixture.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "stationhub/directory/netaccount.h"
#include "stationhub/sysinfo.h"
#include "stationhub/ui/backupsetfrm.h"
#include "stationhub/ui/tipfrm.h"
#include "stationhub/ui/wqxserverfrm.h"
#include "stationhub/vkdbfun.h"

using namespace stationhub;

namespace {

const QDateTime kNow(QDate(2024, 5, 1), QTime(2, 29, 0));
const QString kLoginPath = QStringLiteral("/softmanager/WebLogin.aspx");
const QString kOnlinePath = QStringLiteral("/weburl/online.asp");

QByteArray loginAnswer(const QByteArray &code, const QByteArray &ip) {
  return httpAnswer("HTTP/1.1 200 OK", "<!--result>VKOK</result --><!--tag" + code + "reg --><!--myip>" + ip + "</myip -->");
}

class ServerControls : public ::testing::Test {
 protected:
  void SetUp() override {
    SysInfo = TsysInfo{};
    hub_.writeIni(QStringLiteral("Main"), QStringLiteral("NetPort"), QStringLiteral("0"));
    options_.listenAddress = QHostAddress::LocalHost;
    options_.autostartFolder = autostart_.path();
    options_.programPath = QStringLiteral("/opt/hotel/stationhub");
    options_.directory = DirectoryEndpoints{directory_.base(), directory_.base(), 3000};
    options_.gatewaySearch = {QHostAddress::LocalHost, router_.ssdpPort()};
    options_.localAddress = [this] { return localAddress_; };
    options_.pauseBetweenMappingSteps = false;
  }
  void TearDown() override { SysInfo = TsysInfo{}; }

  void param(const char *name, const QString &value) { SetSysParam(QLatin1String(name), value); }
  QString param(const char *name) { return GetSysParam(QLatin1String(name), QStringLiteral("<missing>")); }

  std::unique_ptr<TfrmWQXServer> shown() {
    auto w = std::make_unique<TfrmWQXServer>(options_);
    w->show();
    return w;
  }

  void screenshot(QWidget &w, const QString &name) {
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!folder.isEmpty()) w.grab().save(folder + QLatin1Char('/') + name);
  }

  platform::ClockOverride clock_{[this] { return now_; }};
  QDateTime now_ = kNow;
  HubDatabase hub_;
  QTemporaryDir autostart_;
  QTemporaryDir backups_;
  FakeHttpServer directory_;
  FakeRouter router_;
  QString localAddress_ = QStringLiteral("192.168.1.50");
  ServerWindowOptions options_;
  platform::ScriptedPrompter prompter_;
  platform::PrompterOverride use_{prompter_};
};

TEST_F(ServerControls, TheBackupSwitchAsStoredAtStart) {
  const struct {
    const char *autoBack;
    bool folder;
    bool timer;
    bool startEnabled;
    bool endEnabled;
    int image;
    const char *message;
    const char *storedAfter;
  } cases[] = {
      {"1", true, true, false, true, 45, "", "1"},
      {"1", false, false, false, true, 44, "请先设置备份参数", "1"},  // the menu keeps its form state
      {"0", true, false, true, false, 44, "", "0"},
      {nullptr, true, false, true, false, 44, "", "0"},
  };
  for (const auto &c : cases) {
    hub_.connection().execute(QStringLiteral("delete from 系统设置"));
    if (c.autoBack) param("AutoBack", QLatin1String(c.autoBack));
    if (c.folder) param("AutoBackPath", backups_.path());
    prompter_.clear();
    auto w = shown();
    const std::string label = c.autoBack ? c.autoBack : "missing";
    EXPECT_EQ(w->tmrAutoBack->isActive(), c.timer) << label;
    EXPECT_EQ(w->miStartBack->isEnabled(), c.startEnabled) << label;
    EXPECT_EQ(w->miEndBack->isEnabled(), c.endEnabled) << label;
    EXPECT_EQ(w->btnAutoBack->property("ImageIndex").toInt(), c.image) << label;
    EXPECT_EQ(prompter_.texts().join('|'), QString::fromUtf8(c.message)) << label;
    EXPECT_EQ(param("AutoBack"), c.storedAfter) << label;
  }
}

TEST_F(ServerControls, TheTimerBacksUpAtTheSetMinuteAndNotWhenSwitchedOff) {
  param("AutoBack", QStringLiteral("1"));
  param("AutoBackPath", backups_.path());
  param("AutoBackTime", QStringLiteral("02:30"));
  auto w = shown();
  ASSERT_TRUE(w->tmrAutoBack->isActive());
  EXPECT_EQ(w->tmrAutoBack->interval(), 5000);
  w->tmrAutoBackTimer();
  now_ = kNow.addSecs(60);
  w->tmrAutoBackTimer();
  w->tmrAutoBackTimer();
  EXPECT_EQ(QDir(backups_.path()).entryList(QDir::Files), QStringList({"240501023000.bak"}));
  EXPECT_EQ(param("AutoBack_LastTime"), "2024-05-01 02:30:00");

  w->miEndBackClick();
  EXPECT_FALSE(w->tmrAutoBack->isActive());
  EXPECT_EQ(param("AutoBack"), "0");
  EXPECT_FALSE(SysInfo.AutoBackOn);
  w->miStartBackClick();
  EXPECT_TRUE(w->tmrAutoBack->isActive());
  EXPECT_EQ(param("AutoBack"), "1");
  screenshot(*w, QStringLiteral("TfrmWQXServer-backup-on.png"));
}

TEST_F(ServerControls, TheBackupSettingsDialogChecksTheFolderBeforeSaving) {
  SysInfo.BackupTime = QDateTime(QDate(2012, 1, 1), QTime(12, 0));
  TfrmBackupSet dialog;
  dialog.folderBrowser = [this](QWidget *, const QString &title, const QString &) {
    EXPECT_EQ(title, "请选择备份目录");
    return backups_.path();
  };
  dialog.show();
  dialog.btnSaveClick();
  dialog.edtPath->setText(backups_.path() + QStringLiteral("/missing"));
  dialog.btnSaveClick();
  EXPECT_EQ(prompter_.texts(), QStringList({"备份目录不能为空，请重新选择", "备份目录不存在，请重新选择"}));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(SysInfo.BackupPath.isEmpty());
  EXPECT_EQ(param("AutoBackPath"), "<missing>");

  dialog.btnPath->click();
  EXPECT_EQ(dialog.edtPath->text(), backups_.path());
  dialog.edtTime->setTime(QTime(2, 30, 15));
  screenshot(dialog, QStringLiteral("TfrmBackupSet.png"));
  dialog.btnSaveClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(SysInfo.BackupPath, backups_.path());
  EXPECT_EQ(SysInfo.BackupTime, QDateTime(QDate(2012, 1, 1), QTime(2, 30, 15)));
  EXPECT_EQ(param("AutoBackPath"), backups_.path());
  EXPECT_EQ(param("AutoBackTime"), "02:30");
}

TEST_F(ServerControls, TheDirectoryLogsInAtStartAndFollowsThePublicAddress) {
  saveNetAccount(QStringLiteral("hotel01"), QStringLiteral("p&w=1"));
  EXPECT_TRUE(param("Net_UserPsw").startsWith(QStringLiteral("TEA:")));
  EXPECT_FALSE(param("Net_UserPsw").contains(QStringLiteral("p&w=1")));
  param("Server_boNet_Server", QStringLiteral("1"));
  directory_.answers[kLoginPath] = loginAnswer("0", "203.0.113.7");
  SysInfo = TsysInfo{};

  auto w = shown();
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  ASSERT_EQ(directory_.requests.size(), 1);
  EXPECT_TRUE(directory_.requests[0].startsWith("GET /softmanager/WebLogin.aspx?username=hotel01&userpsw=p%26w%3D1&url=&crc="));
  EXPECT_TRUE(w->btnNetUrl->isVisible());
  EXPECT_TRUE(w->lblIP_Server->isVisible());
  EXPECT_EQ(w->lblIP_Server->text(), "203.0.113.7");
  EXPECT_EQ(w->pnl1->height(), 133);
  EXPECT_EQ(w->lblTitle->y(), w->lblIP2->y());
  EXPECT_TRUE(w->tmrNetServer->isActive());
  EXPECT_EQ(w->btnNetUrl->property("ImageIndex").toInt(), 45);
  EXPECT_FALSE(w->miStartNet->isEnabled());
  screenshot(*w, QStringLiteral("TfrmWQXServer-directory-on.png"));

  directory_.answers[kOnlinePath] = httpAnswer("HTTP/1.1 200 OK", "203.0.113.7");
  w->tmrNetServerTimer();
  EXPECT_EQ(directory_.requests.size(), 2) << "the same address: no new login";

  directory_.answers[kOnlinePath] = httpAnswer("HTTP/1.1 404 Not Found", "");
  w->tmrNetServerTimer();
  EXPECT_EQ(w->tmrNetServer->interval(), 10000) << "no answer: asked again sooner";

  directory_.answers[kOnlinePath] = httpAnswer("HTTP/1.1 200 OK", "198.51.100.4");
  directory_.answers[kLoginPath] = loginAnswer("0", "198.51.100.4");
  w->tmrNetServerTimer();
  EXPECT_EQ(w->lblIP_Server->text(), "198.51.100.4");
  EXPECT_EQ(w->publicAddress(), "198.51.100.4");
  EXPECT_EQ(w->tmrNetServer->interval(), 30000);

  w->miEndNetClick();
  EXPECT_FALSE(w->tmrNetServer->isActive());
  EXPECT_FALSE(w->lblIP_Server->isVisible());
  EXPECT_TRUE(w->lblIP_Server->text().isEmpty());
  EXPECT_EQ(w->pnl1->height(), 111);
  EXPECT_EQ(w->lblTitle->y(), w->lblLocalIP->y());
  EXPECT_EQ(param("Server_boNet_Server"), "0");
}

TEST_F(ServerControls, ALoginThatFailsAtStartTellsWhyAndLeavesTheSwitchAsStored) {
  const struct {
    QByteArray answer;  // empty: nobody listens
    const char *message;
  } cases[] = {
      {QByteArray(), "服务器连接失败"},
      {loginAnswer("-2", ""), "参数错误"},
      {loginAnswer("-4", ""), ""},
  };
  param("Net_UserName", QStringLiteral("hotel01"));
  param("Net_UserPsw", QStringLiteral("plain-from-an-older-version"));
  param("Server_boNet_Server", QStringLiteral("1"));
  for (const auto &c : cases) {
    if (c.answer.isEmpty()) {
      options_.directory = DirectoryEndpoints{QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), {}, 3000};
    } else {
      options_.directory = DirectoryEndpoints{directory_.base(), directory_.base(), 3000};
      directory_.answers[kLoginPath] = c.answer;
    }
    prompter_.clear();
    auto w = shown();
    EXPECT_EQ(prompter_.texts().join('|'), QString::fromUtf8(c.message)) << c.message;
    EXPECT_FALSE(w->tmrNetServer->isActive());
    EXPECT_FALSE(w->lblIP_Server->isVisible());
    EXPECT_FALSE(w->miStartNet->isEnabled()) << "the menu keeps its form state";
    EXPECT_EQ(param("Server_boNet_Server"), "1");
  }
  EXPECT_TRUE(directory_.requests.value(0).contains("userpsw=plain-from-an-older-version&"));

  param("Net_UserName", QString());
  prompter_.clear();
  shown();
  EXPECT_EQ(prompter_.texts(), QStringList({"请先设置澜岳通账号"}));
}

TEST_F(ServerControls, MappingOpensBothPortsAndShowsEachStep) {
  router_.searchAnswers = {"HTTP/1.1 200 OK\r\nLOCATION: http://127.0.0.1:%PORT%/desc.xml\r\n\r\n"};
  router_.answers[QStringLiteral("/desc.xml")] =
      httpAnswer("HTTP/1.1 200 OK", gatewayDescription(QStringLiteral("urn:schemas-upnp-org:service:WANIPConnection:1"),
                                                       QStringLiteral("/ctl")));
  router_.answers[QStringLiteral("/ctl")] = httpAnswer("HTTP/1.1 200 OK", "");
  auto w = shown();
  w->N1Click();
  ASSERT_TRUE(w->frmTip);
  EXPECT_TRUE(waitUntil([&] { return router_.requests.size() == 3 && !w->frmTip->isVisible(); }));
  EXPECT_EQ(w->frmTip->pnl1->text(), "增加端口8071成功！");
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  for (int i : {1, 2}) {
    const QByteArray port = i == 1 ? "1433" : "8071";
    EXPECT_TRUE(router_.requests[i].contains("<NewExternalPort>" + port + "</NewExternalPort>")) << i;
    EXPECT_TRUE(router_.requests[i].contains("<NewInternalClient>192.168.1.50</NewInternalClient>")) << i;
  }
}

TEST_F(ServerControls, MappingStopsWithAMessageWhereItCannotGoOn) {
  auto w = shown();
  for (const char *address : {"10.0.0.5", "172.16.1.2"}) {
    localAddress_ = QLatin1String(address);
    w->N1Click();
  }
  EXPECT_EQ(prompter_.texts(), QStringList(2, QStringLiteral("本机IP不是192.168.X.X形式，无法自动开放端口，放使用手工操作")));
  EXPECT_TRUE(router_.searches.isEmpty()) << "nothing was sent";

  localAddress_ = QStringLiteral("192.168.1.50");
  prompter_.clear();
  w->AutoNAT1->setTimeout(1000);
  w->N1Click();
  EXPECT_EQ(w->frmTip->pnl1->text(), "正在搜索路由器，请稍等...");
  screenshot(*w->frmTip, QStringLiteral("TfrmTip.png"));
  EXPECT_TRUE(waitUntil([&] { return !prompter_.texts().isEmpty(); }));
  EXPECT_EQ(prompter_.texts(), QStringList({"搜索路由器失败！"}));

  router_.searchAnswers = {"HTTP/1.1 200 OK\r\nLOCATION: http://127.0.0.1:%PORT%/desc.xml\r\n\r\n"};
  router_.answers[QStringLiteral("/desc.xml")] = httpAnswer("HTTP/1.1 200 OK", "<html>a printer</html>");
  prompter_.clear();
  w->N1Click();
  EXPECT_TRUE(waitUntil([&] { return !prompter_.texts().isEmpty(); }));
  EXPECT_EQ(prompter_.texts(), QStringList({"取控制页地址失败！"}));
}

}  // namespace
