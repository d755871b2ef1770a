#include "startup.h"

#include <QApplication>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/report/messageloop.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "auditcore/ui/connfrm.h"
#include "platform/singleinstance.h"

namespace nightsvc {
namespace {

int showAndRun(TfrmMain &window) {
  QObject::connect(&window, &TfrmMain::serviceClosed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  window.show();
  return QApplication::exec();
}

// Restores the hooks the service installs for its run.
struct ServiceHooks {
  ServiceHooks() {
    auditcore::installReconnectWindow();
    // The window, the tray and the heartbeat stay alive during a long audit;
    // clicks wait until it is over.
    auditcore::setMessageLoopYield([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
  }
  ~ServiceHooks() {
    auditcore::setMessageLoopYield({});
    auditcore::setReconnectHandler({});
  }
};

}  // namespace

int startNightService(ServiceOptions options) {
  platform::SingleInstanceLock lock(QStringLiteral("宾馆系统服务程序"), options.lockFolder);
  if (!lock.tryAcquire()) {
    auditcore::ShowInfo(QStringLiteral("宾馆系统服务端已经启动"));
    return 0;
  }
  auditcore::SysInfo.DbKind = options.dbKind;
  auditcore::SysInfo.UserName.clear();
  auditcore::DataModuleScope module;
  const ServiceHooks hooks;
  TfrmMain window(std::move(options.window));
  if (!window.started()) return 0;
  return options.run ? options.run(window) : showAndRun(window);
}

}  // namespace nightsvc
