// The main window's controls of the online directory.
#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "platform/clock.h"
#include "stationhub/directory/netaccount.h"
#include "stationhub/sysinfo.h"
#include "stationhub/ui/artwork.h"
#include "stationhub/ui/netaccountfrm.h"
#include "stationhub/ui/widgetparts.h"
#include "stationhub/ui/wqxserverfrm.h"
#include "stationhub/vkbasefun.h"
#include "stationhub/vkdbfun.h"

namespace stationhub {
namespace {

const QString kNetOnKey = QStringLiteral("Server_boNet_Server");
constexpr int kHeaderHeightOff = 111;
constexpr int kHeaderHeightOn = 133;
constexpr int kPollInterval = 30000;
constexpr int kPollIntervalAfterSilence = 10000;

class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

}  // namespace

void TfrmWQXServer::buildNetControls() {
  btnNetUrl = pushButton(pnl3, "btnNetUrl", QStringLiteral("澜岳通"), QRect(112, 6, 86, 26));
  artwork::showSwitch(btnNetUrl, false);
  btnNetUrl->hide();
  pmNetUrl = new QMenu(this);
  pmNetUrl->setObjectName(QStringLiteral("pmNetUrl"));
  miStartNet = menuItem(pmNetUrl, "miStartNet", QStringLiteral("启用澜岳通"), false);
  miEndNet = menuItem(pmNetUrl, "miEndNet", QStringLiteral("停用澜岳通"));
  miSetNet = menuItem(pmNetUrl, "miSetNet", QStringLiteral("澜岳通账号"));
  N1 = menuItem(pmNetUrl, "N1", QStringLiteral("映射本机1433,8071端口"));
  tmrNetServer = new QTimer(this);
  tmrNetServer->setObjectName(QStringLiteral("tmrNetServer"));
  tmrNetServer->setInterval(kPollInterval);

  AutoNAT1 = new TAutoNAT(this);
  AutoNAT1->setObjectName(QStringLiteral("AutoNAT1"));
  AutoNAT1->setSearchTarget(options_.gatewaySearch);

  connect(btnNetUrl, &QPushButton::clicked, this, &TfrmWQXServer::btnNetUrlClick);
  connect(miStartNet, &QAction::triggered, this, &TfrmWQXServer::miStartNetClick);
  connect(miEndNet, &QAction::triggered, this, &TfrmWQXServer::miEndNetClick);
  connect(miSetNet, &QAction::triggered, this, &TfrmWQXServer::miSetNetClick);
  connect(N1, &QAction::triggered, this, &TfrmWQXServer::N1Click);
  connect(tmrNetServer, &QTimer::timeout, this, &TfrmWQXServer::tmrNetServerTimer);
  connect(AutoNAT1, &TAutoNAT::taskSucceeded, this, &TfrmWQXServer::AutoNAT1TaskSuccess);
  connect(AutoNAT1, &TAutoNAT::taskFailed, this, &TfrmWQXServer::AutoNAT1TaskFail);
}

void TfrmWQXServer::loadNetState() {
  btnNetUrl->show();
  loadNetAccount();
  SysInfo.NetOn = GetSysParamBool(kNetOnKey, false);
  if (SysInfo.NetOn) {
    miStartNetClick();
  } else {
    miEndNetClick();
  }
}

DirectoryEndpoints TfrmWQXServer::directoryEndpoints() const {
  return options_.directory ? *options_.directory : defaultDirectoryEndpoints();
}

void TfrmWQXServer::placeListTitle(int top) {
  lblTitle->move(lblTitle->x(), top);
  lblMKSL->move(lblMKSL->x(), top);
}

void TfrmWQXServer::btnNetUrlClick() { dropDown(pmNetUrl, btnNetUrl); }

int TfrmWQXServer::netLogin(QString &publicIp) {
  WaitCursor wait;
  DirectoryClient client(directoryEndpoints());
  const int code = client.NetLogin(SysInfo.NetUser, SysInfo.NetPassword, QString(), publicIp);
  if (code != 0) qWarning("online directory login: code %d %s", code, qUtf8Printable(client.lastError()));
  return code;
}

void TfrmWQXServer::miStartNetClick() {
  if (SysInfo.NetUser.isEmpty()) {
    ShowInfo(QStringLiteral("请先设置澜岳通账号"));
    return;
  }
  QString ip;
  switch (netLogin(ip)) {
    case 0:
      miStartNet->setEnabled(false);
      miEndNet->setEnabled(true);
      SysInfo.NetOn = true;
      SetSysParamBool(kNetOnKey, true);
      artwork::showSwitch(btnNetUrl, true);
      setHeaderHeight(kHeaderHeightOn);
      lblIP2->show();
      tmrNetServer->start();
      lblIP_Server->setText(ip);
      lblIP_Server->show();
      placeListTitle(lblIP2->y());
      FPublicAddress = ip;
      return;
    case -2:
      ShowInfo(QStringLiteral("参数错误"));
      return;
    case -1:
      ShowInfo(QStringLiteral("服务器连接失败"));
      return;
    default:
      return;
  }
}

void TfrmWQXServer::miEndNetClick() {
  miStartNet->setEnabled(true);
  miEndNet->setEnabled(false);
  SysInfo.NetOn = false;
  SetSysParamBool(kNetOnKey, false);
  setHeaderHeight(kHeaderHeightOff);
  lblIP2->hide();
  lblIP_Server->hide();
  lblIP_Server->clear();
  tmrNetServer->stop();
  placeListTitle(lblLocalIP->y());
  artwork::showSwitch(btnNetUrl, false);
}

void TfrmWQXServer::miSetNetClick() { ShowNetAccount(this); }

void TfrmWQXServer::tmrNetServerTimer() {
  // A request waits up to its time-out with the event loop running, so a
  // later tick can come while this one is still asking.
  if (netPollBusy_) return;
  netPollBusy_ = true;
  struct Release {
    bool &flag;
    ~Release() { flag = false; }
  } release{netPollBusy_};

  DirectoryClient client(directoryEndpoints());
  const QString current = client.fetchPublicAddress(platform::now());
  if (current.isEmpty()) {
    tmrNetServer->setInterval(kPollIntervalAfterSilence);
    return;
  }
  if (current == FPublicAddress) return;
  QString ip;
  if (netLogin(ip) != 0) return;
  lblIP_Server->setText(ip);
  FPublicAddress = ip;
  tmrNetServer->setInterval(kPollInterval);
  pnl1->repaint();
}

}  // namespace stationhub
