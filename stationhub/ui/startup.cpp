#include "startup.h"

#include <QApplication>

#include "platform/exitstatus.h"
#include "platform/singleinstance.h"
#include "platform/stopsignals.h"

#include "stationhub/datamodule.h"
#include "stationhub/ui/connfrm.h"
#include "stationhub/ui/dbsetfrm.h"
#include "stationhub/vkbasefun.h"
#include "stationhub/vkdbfun.h"

namespace stationhub {
namespace {

int showAndRun(TfrmWQXServer &window) {
  QObject::connect(&window, &TfrmWQXServer::serverClosed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  window.show();
  return QApplication::exec();
}

}  // namespace

void StartupOptions::ShowDbSettingsForStartup() { ShowDbSettings(); }

int startStationHub(StartupOptions options) {
  // Taken first: a stop that comes during the start waits until the window can end cleanly.
  const platform::StopSignals stopSignals;
  platform::SingleInstanceLock lock(appTitle(), options.lockFolder);
  if (!lock.tryAcquire()) {
    ShowInfo(appTitle() + QStringLiteral(" 已经运行!"));
    return platform::exitstatus::kOtherCopyRuns;
  }
  DataModuleScope module;
  QString reason;
  if (!ConnectDatabase(&reason)) {
    ShowInfo(QStringLiteral("数据库连接失败，请检查相关设置\n") + reason);
    if (options.showDbSettings) options.showDbSettings();  // saved settings count from the next start
    return platform::exitstatus::kNoDatabase;
  }
  installReconnectWindow();
  UpgradeYhlogTable();
  TfrmWQXServer window(options.window);
  QObject::connect(&stopSignals, &platform::StopSignals::stopRequested, &window, &TfrmWQXServer::stopOnSignal);
  const int code = options.run ? options.run(window) : showAndRun(window);
  setReconnectHandler({});
  // A server that served no one has not done its work, however it was closed.
  if (code == platform::exitstatus::kDone && !window.notServingReason().isEmpty()) return platform::exitstatus::kNotServing;
  return code;
}

}  // namespace stationhub
