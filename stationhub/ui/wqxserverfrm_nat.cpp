// The main window's chain that maps the database and workstation ports on the
// router to this machine.
#include <QLabel>
#include <QTimer>

#include "platform/localaddress.h"
#include "stationhub/ui/tipfrm.h"
#include "stationhub/ui/wqxserverfrm.h"
#include "stationhub/vkbasefun.h"

namespace stationhub {
namespace {

constexpr int kDatabasePort = 1433;
constexpr int kWorkstationPort = 8071;
const QString kMappingRefused = QStringLiteral("增加端口时出现异常，操作失败！");

}  // namespace

void TfrmWQXServer::ShowTip(const QString &text) {
  if (!frmTip) frmTip = std::make_unique<TfrmTip>();
  frmTip->pnl1->setText(text);
  frmTip->show();
  frmTip->repaint();
}

void TfrmWQXServer::afterPause(int milliseconds, const std::function<void()> &step) {
  QTimer::singleShot(options_.pauseBetweenMappingSteps ? milliseconds : 0, this, step);
}

void TfrmWQXServer::addMapping(const QString &description, int port) {
  if (AutoNAT1->AddPortMapping(description, port, QStringLiteral("TCP"), port, FLocalAddress)) {
    ShowTip(QStringLiteral("正在增加端口映射项") + QString::number(port) + QStringLiteral("，请稍等..."));
  } else {
    ShowTip(kMappingRefused);
  }
}

void TfrmWQXServer::N1Click() {
  FLocalAddress = options_.localAddress ? options_.localAddress() : platform::localAddressText();
  if (FLocalAddress.isEmpty()) {
    ShowInfo(QStringLiteral("获取本机IP失败"));
    return;
  }
  if (!FLocalAddress.startsWith(QLatin1String("192.168."))) {
    ShowInfo(QStringLiteral("本机IP不是192.168.X.X形式，无法自动开放端口，放使用手工操作"));
    return;
  }
  FMappingPort = kDatabasePort;
  if (AutoNAT1->SearchGateway()) {
    ShowTip(QStringLiteral("正在搜索路由器，请稍等..."));
  } else {
    ShowTip(QStringLiteral("搜索路由器时出现异常，搜索失败！"));
  }
}

void TfrmWQXServer::AutoNAT1TaskSuccess() {
  switch (AutoNAT1->TaskType()) {
    case TAutoNAT::Search:
      ShowTip(QStringLiteral("搜索路由器成功！"));
      afterPause(1000, [this] {
        if (AutoNAT1->FetchDescription()) {
          ShowTip(QStringLiteral("正在取控制页URL，请稍等..."));
        } else {
          ShowTip(QStringLiteral("取控制页URL出现异常，操作失败！"));
        }
      });
      return;
    case TAutoNAT::Description:
      ShowTip(QStringLiteral("取控制页地址成功！"));
      afterPause(2000, [this] { addMapping(QStringLiteral("WQXWeb"), kDatabasePort); });
      return;
    case TAutoNAT::PortMapping:
      if (FMappingPort == kDatabasePort) {
        ShowTip(QStringLiteral("增加端口成功！"));
        afterPause(2000, [this] {
          FMappingPort = kWorkstationPort;
          addMapping(QStringLiteral("WQXWebex"), kWorkstationPort);
        });
      } else {
        ShowTip(QStringLiteral("增加端口") + QString::number(FMappingPort) + QStringLiteral("成功！"));
        afterPause(200, [this] { frmTip->hide(); });
      }
      return;
    default:
      return;
  }
}

void TfrmWQXServer::AutoNAT1TaskFail() {
  qWarning("port mapping: %s", qUtf8Printable(AutoNAT1->lastError()));
  switch (AutoNAT1->TaskType()) {
    case TAutoNAT::Search:
      ShowInfo(QStringLiteral("搜索路由器失败！"));
      return;
    case TAutoNAT::Description:
      ShowInfo(QStringLiteral("取控制页地址失败！"));
      return;
    case TAutoNAT::PortMapping:
      ShowInfo(QStringLiteral("增加端口失败！"));
      return;
    default:
      return;
  }
}

}  // namespace stationhub
