// The main window over a front-desk database at a fixed time.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include "cipher/deshex.h"
#include "hub_fixture.h"
#include "peer_socket.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "stationhub/protocol/tcpserver.h"
#include "stationhub/ui/workstationgrid.h"
#include "stationhub/ui/wqxserverfrm.h"
#include "stationhub/vkdbfun.h"
#include "wire_bytes.h"

using namespace stationhub;

namespace {

const QDateTime kNow(QDate(2024, 5, 1), QTime(10, 0, 0));

class ServerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    hub_.writeIni(QStringLiteral("Main"), QStringLiteral("NetPort"), QStringLiteral("0"));
    options_.listenAddress = QHostAddress::LocalHost;
    options_.autostartFolder = autostart_.path();
    options_.programPath = QStringLiteral("/opt/hotel suite/stationhub");
  }

  // yhlog rows: address, user, login time, module code, worktime in seconds from now (or none).
  void addStation(const char *ip, const char *user, const char *login, int bz, std::optional<int> worktime) {
    hub_.connection().execute(
        QStringLiteral("insert into yhlog (ipadd, user0, logtime, bz, worktime) values ('%1', '%2', '%3', %4, %5)")
            .arg(QLatin1String(ip), QLatin1String(user), QLatin1String(login))
            .arg(bz)
            .arg(worktime ? QLatin1Char('\'') + sqlTime(kNow.addSecs(*worktime)) + QLatin1Char('\'')
                          : QStringLiteral("NULL")));
  }

  std::unique_ptr<TfrmWQXServer> window() { return std::make_unique<TfrmWQXServer>(options_); }

  QStringList column(TfrmWQXServer &w, int c) {
    QStringList texts;
    const QAbstractItemModel *model = w.cxgrd1->model();
    for (int r = 0; r < model->rowCount(); ++r) texts << model->index(r, c).data().toString();
    return texts;
  }

  void screenshot(QWidget &w, const QString &name) {
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!folder.isEmpty()) w.grab().save(folder + QLatin1Char('/') + name);
  }

  platform::ClockOverride clock_{kNow};
  HubDatabase hub_;
  QTemporaryDir autostart_;
  ServerWindowOptions options_;
  platform::ScriptedPrompter prompter_;
  platform::PrompterOverride use_{prompter_};
};

TEST_F(ServerWindow, ListsTheWorkstationsOnlineWithinTwentySeconds) {
  addStation("192.168.1.21", "alice", "2024-05-01 09:30:00", 5, 19);    // 19 s ahead of the clock
  addStation("192.168.1.21", "alice", "2024-05-01 08:15:00", 11, -19);  // same address, second module
  addStation("192.168.1.22", "bob", "2024-05-01 07:00:00", 109, -21);   // 21 s old
  addStation("192.168.1.23", "carol", "2024-05-01 09:00:00", 4, 0);
  addStation("192.168.1.24", "dave", "2024-05-01 09:10:00", 102, std::nullopt);
  addStation("192.168.1.25", "erin", "2024-05-01 09:20:00", 109, 21);   // 21 s ahead

  auto w = window();
  w->show();
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(w->lblCurCount->text(), "2") << "one address with two modules counts once";
  EXPECT_EQ(w->lblMKSL->text(), "（已连接3个模块）");
  EXPECT_EQ(column(*w, WorkstationModel::Module), QStringList({"", "", ""})) << "captions come with the first tick";

  w->tmr1Timer();
  EXPECT_EQ(column(*w, WorkstationModel::IpAddress), QStringList({"192.168.1.21", "192.168.1.23", "192.168.1.21"}));
  EXPECT_EQ(column(*w, WorkstationModel::User), QStringList({"alice", "carol", "alice"}));
  EXPECT_EQ(column(*w, WorkstationModel::LoginTime),
            QStringList({"2024-05-01 08:15:00", "2024-05-01 09:00:00", "2024-05-01 09:30:00"}));
  EXPECT_EQ(column(*w, WorkstationModel::Module), QStringList({"营销中心", "宾馆管理", "宾馆管理"}));
  EXPECT_EQ(GetSysParam(QStringLiteral("LqServer_RunTime"), QString()), "2024-05-01 10:00:00");
  EXPECT_EQ(hub_.text(QStringLiteral("select worktime from yhlog where ipadd='192.168.1.24'")).left(10), "2012-11-01");
  screenshot(*w, QStringLiteral("TfrmWQXServer.png"));
  w->cxgrd1->showModuleColumn(true);
  screenshot(*w, QStringLiteral("TfrmWQXServer-modules.png"));

  prompter_.answer(true);
  w->close();
}

TEST_F(ServerWindow, CaptionsEveryModuleOfTheTable) {
  const std::pair<int, const char *> modules[] = {
      {5, "宾馆管理"},   {6, "洗浴管理"},   {7, "POS销售"},    {1, "餐饮管理"},   {2, "茶楼管理"},   {3, "KTV管理"},
      {11, "营销中心"},  {12, "库存管理"},  {13, "触摸屏"},    {8, "经理查询"},   {9, "系统管理"},   {102, "前台接待"},
      {103, "房务中心"}, {104, "后台管理"}, {105, "查询中心"}, {109, "营销中心"}, {110, "财务中心"}, {0, "宾馆管理"},
  };
  QStringList expected;
  int minute = 0;
  for (const auto &[bz, caption] : modules) {
    const QByteArray login = "2024-05-01 09:" + QByteArray::number(10 + minute++) + ":00";
    addStation("10.0.0.1", "u", login.constData(), bz, -1);
    expected << QString::fromUtf8(caption);
  }
  auto w = window();
  w->show();
  w->tmr1Timer();
  EXPECT_EQ(column(*w, WorkstationModel::Module), expected);
  prompter_.answer(true);
  w->close();
}

TEST_F(ServerWindow, StartsTheWorkstationServerAndShowsWhereItRuns) {
  auto w = window();
  w->show();
  EXPECT_EQ(w->windowTitle(), "酒店管理服务器");
  EXPECT_EQ(w->size(), QSize(449, 415));
  EXPECT_EQ(w->lbl1->text(), "澜岳系列酒店管理软件服务器");
  EXPECT_EQ(w->lblVer->text(), "版本： V1.0.0.0");
  EXPECT_FALSE(w->lblIP->text().isEmpty());
  EXPECT_EQ(platform::IniFile(hub_.iniFile()).readString("Main", "MyIP", "<none>"), w->lblIP->text());
  EXPECT_TRUE(w->tmr1->isActive());
  EXPECT_TRUE(w->tmr2->isActive());
  screenshot(*w, QStringLiteral("TfrmWQXServer-empty.png"));
  ASSERT_NE(w->serverPort(), 0);
  PeerSocket peer(w->serverPort());
  ASSERT_TRUE(peer.send(wirebytes::command3(cipher::DesEncryptSetting("WQXSOFT1"))));
  EXPECT_EQ(peer.read(129).left(5), QByteArray("\x04\x01\x00\x00\x00", 5));
  prompter_.answer(true);
  w->close();
}

// The box says why in the user's words, with the port; the window goes on
// saying that it serves no one.
TEST_F(ServerWindow, APortThatCannotBeUsedIsReportedAndNothingElseStarts) {
  stationhub::protocol::ThreadedTcpServer holder([](int) {});
  ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
  const QString held = QString::number(holder.serverPort());
  const struct {
    QString netPort;
    QString said;
  } cases[] = {
      {held, QStringLiteral("端口 %1 已被其他程序占用").arg(held)},
      {QStringLiteral("99999"), QStringLiteral("NetPort=99999 不是有效的端口号")},
  };
  for (const auto &c : cases) {
    platform::ScriptedPrompter prompter;
    platform::PrompterOverride use(prompter);
    hub_.writeIni(QStringLiteral("Main"), QStringLiteral("NetPort"), c.netPort);
    auto w = window();
    w->show();
    ASSERT_EQ(prompter.shown().size(), 1u) << c.netPort.toStdString();
    EXPECT_EQ(prompter.shown()[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(prompter.shown()[0].text.contains(c.said)) << prompter.shown()[0].text.toStdString();
    EXPECT_TRUE(w->notServingReason().contains(c.said));
    EXPECT_EQ(w->serverPort(), 0);
    EXPECT_FALSE(w->tmr1->isActive());
    EXPECT_EQ(w->lblIP->text(), "");
    EXPECT_EQ(w->lblMKSL->text(), "（未提供服务）");
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("（未提供服务）")));
    screenshot(*w, QStringLiteral("TfrmWQXServer-not-serving.png"));
    prompter.answer(true);
    w->close();
  }
}

TEST_F(ServerWindow, ClosingAsksFirstAndNoKeepsServing) {
  auto w = window();
  w->show();
  int closed = 0;
  QObject::connect(w.get(), &TfrmWQXServer::serverClosed, [&] { ++closed; });
  prompter_.answer(false);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("您确定要关闭服务端吗？关闭后客户端程序将无法连接")});
  EXPECT_EQ(prompter_.shown().at(0).caption, "管理服务器");
  EXPECT_TRUE(w->isVisible());
  EXPECT_NE(w->serverPort(), 0);
  EXPECT_EQ(closed, 0);
  prompter_.answer(true);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(w->serverPort(), 0);
}

TEST_F(ServerWindow, StartsWithTheSessionAsTheSystemParameterSays) {
  const QString entry = autostart_.filePath(QStringLiteral("stationhub.desktop"));
  {
    auto w = window();  // a fresh database has no LqServer_AutoRun: on
    EXPECT_TRUE(w->chkAuto->isChecked());
    EXPECT_EQ(GetSysParam(QStringLiteral("LqServer_AutoRun"), QString()), "1");
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nExec=\"/opt/hotel suite/stationhub\" \"bb\"\n"));
    w->chkAuto->click();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(GetSysParam(QStringLiteral("LqServer_AutoRun"), QString()), "0");
  }
  auto w = window();
  EXPECT_FALSE(w->chkAuto->isChecked());
  EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(ServerWindow, ARepairThatFailsIsReportedAndSkipsTheRestOfTheStart) {
  hub_.connection().execute(QStringLiteral("drop table yhlog"));
  auto w = window();
  ASSERT_EQ(prompter_.shown().size(), 1u);
  EXPECT_EQ(prompter_.shown()[0].icon, platform::MessageIcon::Error);
  EXPECT_FALSE(w->chkAuto->isChecked());
  EXPECT_FALSE(QFile::exists(autostart_.filePath(QStringLiteral("stationhub.desktop"))));
}

TEST_F(ServerWindow, ATickThatFailsKeepsWhatTheWindowShows) {
  addStation("192.168.1.21", "alice", "2024-05-01 09:30:00", 5, 0);
  auto w = window();
  w->show();
  w->tmr1Timer();
  ASSERT_EQ(w->cxgrd1->model()->rowCount(), 1);
  hub_.connection().execute(QStringLiteral("drop table yhlog"));
  w->tmr1Timer();
  EXPECT_EQ(w->cxgrd1->model()->rowCount(), 1);
  EXPECT_EQ(w->lblCurCount->text(), "1");
  EXPECT_EQ(w->lblMKSL->text(), "（已连接1个模块）");
  EXPECT_TRUE(prompter_.texts().isEmpty());
  prompter_.answer(true);
  w->close();
}

}  // namespace
