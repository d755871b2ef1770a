// The single running copy, start with the desktop session, and the program start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "db/core/error.h"
#include "hub_fixture.h"
#include "platform/autostart.h"
#include "platform/exitstatus.h"
#include "platform/prompter.h"
#include "platform/singleinstance.h"
#include "stationhub/ui/startup.h"
#include "stationhub/vkbasefun.h"
#include "stationhub/vkdbfun.h"

using namespace stationhub;
using platform::AutostartEntry;
using platform::SingleInstanceLock;

namespace {

TEST(SingleInstanceLock, RefusesASecondHolderUntilTheFirstGoes) {
  QTemporaryDir folder;
  auto first = std::make_unique<SingleInstanceLock>(appTitle(), folder.path());
  ASSERT_TRUE(first->tryAcquire());
  EXPECT_TRUE(first->path().endsWith(QStringLiteral("/管理服务器.lock")));
  SingleInstanceLock second(appTitle(), folder.path());
  EXPECT_FALSE(second.tryAcquire());
  first.reset();
  EXPECT_TRUE(second.tryAcquire());
}

TEST(ProgramStart, ASecondCopyShowsItsMessageAndTouchesNothing) {
  HubDatabase hub(false);
  // Were the database opened, the yhlog columns would be added.
  QTemporaryDir lockFolder;
  SingleInstanceLock running(appTitle(), lockFolder.path());
  ASSERT_TRUE(running.tryAcquire());
  platform::ScriptedPrompter prompter;
  platform::PrompterOverride use(prompter);
  bool settingsShown = false;
  bool windowRun = false;
  StartupOptions options;
  options.lockFolder = lockFolder.path();
  options.window.autostartFolder = lockFolder.path();  // never the user's own
  options.showDbSettings = [&] { settingsShown = true; };
  options.run = [&](TfrmWQXServer &) {
    windowRun = true;
    return 0;
  };
  EXPECT_EQ(startStationHub(options), platform::exitstatus::kOtherCopyRuns);
  EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("管理服务器 已经运行!")});
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].caption, "管理服务器");
  EXPECT_FALSE(settingsShown);
  EXPECT_FALSE(windowRun);
  EXPECT_THROW(hub.connection().select(QStringLiteral("select worktime from yhlog where 1=0")), db::Error);
}

TEST(ProgramStart, AFailedConnectionShowsTheSettingsDialogAndEnds) {
  HubDatabase hub(false);
  hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("no_such_db"));
  QTemporaryDir lockFolder;
  platform::ScriptedPrompter prompter;
  platform::PrompterOverride use(prompter);
  bool settingsShown = false;
  bool windowRun = false;
  StartupOptions options;
  options.lockFolder = lockFolder.path();
  options.window.autostartFolder = lockFolder.path();  // never the user's own
  options.showDbSettings = [&] { settingsShown = true; };
  options.run = [&](TfrmWQXServer &) { return windowRun = true, 0; };
  EXPECT_EQ(startStationHub(options), platform::exitstatus::kNoDatabase);
  // The message, and the driver's reason beneath it.
  ASSERT_EQ(prompter.texts().size(), 1);
  EXPECT_TRUE(prompter.texts()[0].startsWith(QStringLiteral("数据库连接失败，请检查相关设置\n")));
  EXPECT_TRUE(prompter.texts()[0].contains(QStringLiteral("no_such_db"))) << prompter.texts()[0].toStdString();
  EXPECT_TRUE(settingsShown);
  EXPECT_FALSE(windowRun);
}

TEST(ProgramStart, ConnectsUpgradesYhlogAndRunsTheWindow) {
  HubDatabase hub(false);
  QTemporaryDir lockFolder;
  QTemporaryDir autostart;
  platform::ScriptedPrompter prompter;
  platform::PrompterOverride use(prompter);
  StartupOptions options;
  options.lockFolder = lockFolder.path();
  options.window.autostartFolder = autostart.path();
  options.window.programPath = QStringLiteral("/opt/hotel/stationhub");
  bool lockHeldWhileRunning = false;
  options.run = [&](TfrmWQXServer &) {
    lockHeldWhileRunning = !SingleInstanceLock(appTitle(), lockFolder.path()).tryAcquire();
    return 3;
  };
  EXPECT_EQ(startStationHub(options), 3);
  EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
  EXPECT_TRUE(lockHeldWhileRunning);
  EXPECT_TRUE(SingleInstanceLock(appTitle(), lockFolder.path()).tryAcquire()) << "released at the end";
  EXPECT_NO_THROW(hub.connection().select(QStringLiteral("select worktime, MacName from yhlog where 1=0")));
}

// The start goes on after the box, as it always has, but a server that served
// no one ends with a status that says so.
TEST(ProgramStart, AServerThatCouldNotListenEndsWithAFailureStatus) {
  HubDatabase hub(false);
  hub.writeIni(QStringLiteral("Main"), QStringLiteral("NetPort"), QStringLiteral("99999"));
  QTemporaryDir lockFolder;
  QTemporaryDir autostart;
  platform::ScriptedPrompter prompter;
  platform::PrompterOverride use(prompter);
  StartupOptions options;
  options.lockFolder = lockFolder.path();
  options.window.listenAddress = QHostAddress::LocalHost;
  options.window.autostartFolder = autostart.path();
  options.window.programPath = QStringLiteral("/opt/hotel/stationhub");
  options.run = [](TfrmWQXServer &window) {
    window.show();
    return platform::exitstatus::kDone;
  };
  EXPECT_EQ(startStationHub(options), platform::exitstatus::kNotServing);
  EXPECT_TRUE(prompter.texts().join('|').contains(QStringLiteral("NetPort=99999"))) << prompter.texts().join('|').toStdString();
}

TEST(AutostartEntry, QuotesAnyProgramPath) {
  const struct {
    QString path;
    QString exec;
  } cases[] = {
      {QStringLiteral("/opt/hotel/stationhub"), QStringLiteral("\"/opt/hotel/stationhub\" \"bb\"")},
      {QStringLiteral("/opt/my hotel/管理 服务器"), QStringLiteral("\"/opt/my hotel/管理 服务器\" \"bb\"")},
      {QStringLiteral("/opt/a\"b/$HOME/`x`"), QStringLiteral("\"/opt/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`\" \"bb\"")},
      {QStringLiteral("/opt/back\\slash"), QStringLiteral("\"/opt/back\\\\\\\\slash\" \"bb\"")},
      {QStringLiteral("/opt/100%/run"), QStringLiteral("\"/opt/100%%/run\" \"bb\"")},
      {QStringLiteral("/opt/new\nline"), QStringLiteral("\"/opt/new\\nline\" \"bb\"")},
  };
  for (const auto &c : cases) EXPECT_EQ(AutostartEntry::execLine(c.path, {QStringLiteral("bb")}), c.exec) << c.path.toStdString();
}

TEST(AutostartEntry, WritesAndRemovesTheDesktopFile) {
  QTemporaryDir folder;
  const AutostartEntry entry(QStringLiteral("stationhub"), QStringLiteral("澜岳系列远程服务"), folder.path() + "/autostart");
  ASSERT_TRUE(entry.write(QStringLiteral("/opt/my hotel/stationhub"), {QStringLiteral("bb")}));
  QFile file(entry.path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\nName=澜岳系列远程服务\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/my hotel/stationhub\" \"bb\"\n")));
  file.close();
  entry.remove();
  EXPECT_FALSE(entry.exists());
  EXPECT_NO_THROW(entry.remove()) << "removing a missing entry is no error";
}

TEST(AutostartEntry, KeepsTheProgramFolderOfTheEnvironment) {
  QTemporaryDir folder;
  const AutostartEntry entry(QStringLiteral("stationhub"), QStringLiteral("澜岳系列远程服务"), folder.path() + "/autostart");
  qputenv("HOTEL_PROGRAM_FOLDER", "/var/lib/my hotel");
  const bool written = entry.write(QStringLiteral("/usr/bin/stationhub"), {QStringLiteral("bb")});
  qunsetenv("HOTEL_PROGRAM_FOLDER");
  ASSERT_TRUE(written);
  QFile file(entry.path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll())
                  .contains(QStringLiteral("\nExec=\"env\" \"HOTEL_PROGRAM_FOLDER=/var/lib/my hotel\" \"/usr/bin/stationhub\" \"bb\"\n")));
}

}  // namespace
