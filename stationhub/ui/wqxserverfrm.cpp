#include "wqxserverfrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cerrno>

#include "db/core/error.h"
#include "platform/autostart.h"
#include "platform/localaddress.h"
#include "platform/logging.h"
#include "platform/ui/tray.h"
#include "stationhub/backup/scheduledbackup.h"
#include "stationhub/datamodule.h"
#include "stationhub/protocol/workstationserver.h"
#include "stationhub/ui/artwork.h"
#include "stationhub/ui/dbsetfrm.h"
#include "stationhub/ui/tipfrm.h"
#include "stationhub/ui/widgetparts.h"
#include "stationhub/ui/workstationgrid.h"
#include "stationhub/vkbasefun.h"
#include "stationhub/vkdbfun.h"
#include "stationhub/workstationlist.h"

namespace stationhub {
namespace {

constexpr char16_t kAutostartName[] = u"澜岳系列远程服务";
constexpr char kAutostartFile[] = "stationhub";
constexpr char kAutostartArgument[] = "bb";

QString modulesText(int count) { return QStringLiteral("（已连接%1个模块）").arg(count); }

}  // namespace

void dropDown(QMenu *menu, QWidget *button) { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); }

void TfrmWQXServer::setHeaderHeight(int height) {
  pnl1->setGeometry(0, 0, 449, height);
  const int bottom = 415 - 57;
  cxgrd1->setGeometry(0, height, 449, bottom - height);
}

TfrmWQXServer::TfrmWQXServer(ServerWindowOptions options, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      options_(std::move(options)),
      model_(new WorkstationModel(this)) {
  setObjectName(QStringLiteral("frmWQXServer"));
  setWindowTitle(QStringLiteral("酒店管理服务器"));
  setWindowIcon(artwork::applicationIcon());
  setFont(fontOf(QStringLiteral("宋体"), 12));
  setFixedSize(449, 415);
  if (options_.programPath.isEmpty()) options_.programPath = QCoreApplication::applicationFilePath();

  buildHeader();
  cxgrd1 = new WorkstationGrid(this);
  cxgrd1->setObjectName(QStringLiteral("cxgrd1"));
  cxgrd1->setGeometry(0, 129, 449, 415 - 129 - 57);
  cxgrd1->setModel(model_);
  buildBottom();
  buildTray();
  buildBackupControls();
  buildNetControls();

  tmr1 = new QTimer(this);
  tmr1->setObjectName(QStringLiteral("tmr1"));
  tmr1->setInterval(2000);
  connect(tmr1, &QTimer::timeout, this, &TfrmWQXServer::tmr1Timer);
  tmr2 = new QTimer(this);
  tmr2->setObjectName(QStringLiteral("tmr2"));
  tmr2->setInterval(2000);
  connect(tmr2, &QTimer::timeout, this, &TfrmWQXServer::tmr2Timer);

  if (dm) {
    qry1.setConnection(dm->conMain.get());
    qryZDS.setConnection(dm->conMain.get());
  }
  FormCreate();
}

TfrmWQXServer::~TfrmWQXServer() {
  if (frmTip) frmTip->hide();
  if (server_) server_->stop();
}

void TfrmWQXServer::buildHeader() {
  pnl1 = new QFrame(this);
  pnl1->setObjectName(QStringLiteral("pnl1"));
  pnl1->setGeometry(0, 0, 449, 129);
  setWhiteBackground(pnl1);

  pnl2 = new QFrame(pnl1);
  pnl2->setObjectName(QStringLiteral("pnl2"));
  pnl2->setGeometry(0, 0, 449, 60);
  img1 = label(pnl2, "img1", QString(), pnl2->rect());
  img1->setPixmap(artwork::headerBackground(pnl2->size()));
  img1->setScaledContents(true);
  Image1 = label(pnl2, "Image1", QString(), QRect(8, 2, 56, 56));
  Image1->setPixmap(artwork::logo(56));
  Image1->setScaledContents(true);
  lbl1 = label(pnl2, "lbl1", QStringLiteral("酒店管理软件服务器"), QRect(72, 8, 370, 24));
  lbl1->setFont(fontOf(QStringLiteral("宋体"), 19, true));
  lbl1->setStyleSheet(QStringLiteral("color: #555555; background: transparent;"));
  lblVer = label(pnl2, "lblVer", QStringLiteral("版本：V1.0.0.1"), QRect(74, 38, 200, 16));
  lblVer->setStyleSheet(QStringLiteral("background: transparent;"));

  QFont arialBold = fontOf(QStringLiteral("Arial"), 13, true);
  lblStations = label(pnl1, "lblStations", QStringLiteral("当前站点数："), QRect(12, 66, 78, 18));
  lblCurCount = label(pnl1, "lblCurCount", QStringLiteral("0"), QRect(88, 65, 60, 20));
  lblCurCount->setFont(arialBold);
  lblCurCount->setStyleSheet(QStringLiteral("color: #D35400;"));
  lblLocalIP = label(pnl1, "lblLocalIP", QStringLiteral("本机IP地址："), QRect(230, 88, 78, 18));
  lblIP = label(pnl1, "lblIP", QString(), QRect(306, 85, 140, 22));
  lblIP->setFont(fontOf(QStringLiteral("Arial"), 16, true));
  lblIP->setStyleSheet(QStringLiteral("color: #53A6D3;"));  // TColor 13870931
  lblIP2 = label(pnl1, "lblIP2", QStringLiteral("公网IP地址："), QRect(230, 110, 78, 18));
  lblIP2->hide();
  lblIP_Server = label(pnl1, "lblIP_Server", QString(), QRect(306, 107, 140, 22));
  lblIP_Server->setFont(fontOf(QStringLiteral("Arial"), 16, true));
  lblIP_Server->setStyleSheet(QStringLiteral("color: #53A6D3;"));
  lblIP_Server->hide();
  lblTitle = label(pnl1, "lblTitle", QStringLiteral("当前连接列表"), QRect(12, 88, 80, 18));
  lblTitle->setFont(fontOf(QStringLiteral("宋体"), 12, true));
  lblMKSL = label(pnl1, "lblMKSL", modulesText(0), QRect(92, 88, 136, 18));
}

void TfrmWQXServer::buildBottom() {
  pnl3 = new QFrame(this);
  pnl3->setObjectName(QStringLiteral("pnl3"));
  pnl3->setGeometry(0, 415 - 57, 449, 57);
  pnl3->setFrameShape(QFrame::StyledPanel);
  chkAuto = new QCheckBox(QStringLiteral("系统启动时自动启动本服务"), pnl3);
  chkAuto->setObjectName(QStringLiteral("chkAuto"));
  chkAuto->setGeometry(12, 35, 220, 18);
  btnMin = pushButton(pnl3, "btnMin", QStringLiteral("最小化"), QRect(270, 6, 78, 26));
  btnExit = pushButton(pnl3, "btnExit", QStringLiteral("退出"), QRect(358, 6, 78, 26));
  connect(chkAuto, &QCheckBox::clicked, this, &TfrmWQXServer::chkAutoClick);
  connect(btnMin, &QPushButton::clicked, this, &TfrmWQXServer::btnMinClick);
  connect(btnExit, &QPushButton::clicked, this, &TfrmWQXServer::btnExitClick);
}

void TfrmWQXServer::buildTray() {
  pmMenu = new QMenu(this);
  pmMenu->setObjectName(QStringLiteral("pmMenu"));
  miShow = pmMenu->addAction(QStringLiteral("显示主窗口"));
  miShow->setObjectName(QStringLiteral("miShow"));
  miDbSet = pmMenu->addAction(QStringLiteral("设置数据库连接参数..."));
  miDbSet->setObjectName(QStringLiteral("miDbSet"));
  pmMenu->addSeparator();
  miExit = pmMenu->addAction(QStringLiteral("退出系统"));
  miExit->setObjectName(QStringLiteral("miExit"));
  connect(miShow, &QAction::triggered, this, &TfrmWQXServer::miShowClick);
  connect(miDbSet, &QAction::triggered, this, &TfrmWQXServer::miDbSetClick);
  connect(miExit, &QAction::triggered, this, &TfrmWQXServer::btnExitClick);

  rztrycn1 = new QSystemTrayIcon(artwork::applicationIcon(), this);
  rztrycn1->setObjectName(QStringLiteral("rztrycn1"));
  rztrycn1->setToolTip(windowTitle());
  rztrycn1->setContextMenu(pmMenu);
  connect(rztrycn1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) miShowClick();
  });
}

void TfrmWQXServer::FormCreate() {
  try {
    ExecSql(repairWorktimeStatement());
  } catch (const std::exception &e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return;
  }
  if (GetSysParam(QStringLiteral("LqServer_AutoRun"), QStringLiteral("1")) == QLatin1String("1")) {
    chkAuto->setChecked(true);
    chkAutoClick();
  }
}

void TfrmWQXServer::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

QString TfrmWQXServer::startServer(const QString &iniFile) {
  const int port = ReadIniInt(iniFile, QStringLiteral("Main"), QStringLiteral("NetPort"), 8071);
  if (port < 0 || port > 65535) return QStringLiteral("NetPort=%1 不是有效的端口号（0-65535）").arg(port);
  protocol::WorkstationServices services;
  if (dm && dm->conMain) {
    const db::ConnectionSettings settings = dm->conMain->settings();
    services.openDatabase = [settings] {
      auto connection = db::Connection::create(settings);
      connection->open();
      return connection;
    };
  }
  services.iniFile = iniFile;
  services.addressRule = options_.addressRule;
  server_ = std::make_unique<protocol::WorkstationServer>(std::move(services));
  if (server_->listen(options_.listenAddress, static_cast<quint16>(port))) return QString();
  switch (server_->errorNumber()) {
    case EADDRINUSE:
      return QStringLiteral("端口 %1 已被其他程序占用").arg(port);
    case EACCES:
      return QStringLiteral("没有使用端口 %1 的权限").arg(port);
    default:
      return QStringLiteral("端口 %1 无法监听（%2）").arg(port).arg(server_->errorString());
  }
}

void TfrmWQXServer::showNotServing(const QString &iniFile, const QString &reason) {
  notServing_ = reason;
  const QString text = QStringLiteral("工作站服务未能启动：%1。\n本服务器现在不为任何工作站服务；请检查 %2 中 [Main] 的 NetPort，"
                                      "或关闭占用该端口的程序，然后重新启动本服务器。")
                           .arg(reason, QDir::toNativeSeparators(iniFile));
  qCWarning(lcServer).noquote() << "the workstation server did not start:" << reason
                                << (server_ ? server_->errorString() : QString());
  ShowErrorBox(text);
  setWindowTitle(windowTitle() + QStringLiteral("（未提供服务）"));
  lblMKSL->setText(QStringLiteral("（未提供服务）"));
  lblMKSL->setStyleSheet(QStringLiteral("color: #C0392B;"));
  lblMKSL->setToolTip(reason);
}

void TfrmWQXServer::FormShow() {
  const QString file = settingsFile();
  if (const QString failure = startServer(file); !failure.isEmpty()) {
    showNotServing(file, failure);
    return;
  }
  qCInfo(lcServer) << "serving workstations on port" << server_->serverPort();
  lblIP->setText(platform::localAddressText());
  lblVer->setText(QStringLiteral("版本：") + QStringLiteral(" V") + GetExeVersion());
  lbl1->setText(QStringLiteral("澜岳系列") + lbl1->text());
  WriteIniStr(file, QStringLiteral("Main"), QStringLiteral("MyIP"), lblIP->text());
  if (QSystemTrayIcon::isSystemTrayAvailable()) rztrycn1->show();
  try {
    OpenQuery(qry1, firstListStatement());
    if (!qry1.active()) return;  // a lost connection was consumed: no count to show
    showList(qry1);
    OpenQuery(qryZDS, stationsStatement());
    if (!qryZDS.active()) return;
    lblCurCount->setText(QString::number(qryZDS.recordCount()));
  } catch (const std::exception &e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return;
  }
  tmr1->start();
  tmr2->start();
  loadBackupState(file);
  loadNetState();
}

void TfrmWQXServer::showList(db::Query &query) {
  lblMKSL->setText(modulesText(query.recordCount()));
  model_->setRows(query.result());
}

void TfrmWQXServer::tmr1Timer() {
  try {
    qryZDS.close();
    qryZDS.setConnection(dm ? dm->conMain.get() : nullptr);
    qryZDS.open(stationsStatement());
    lblCurCount->setText(QString::number(qryZDS.recordCount()));
    SetSysParam(QStringLiteral("LqServer_RunTime"), GetServerTimeText());
    qry1.close();
    qry1.setConnection(dm ? dm->conMain.get() : nullptr);
    qry1.open(listStatement());
    showList(qry1);
  } catch (const std::exception &) {
    // The list and the counts keep what they showed.
  }
}

void TfrmWQXServer::tmr2Timer() {
  tmr2->stop();
  minimiseToTray();
}

void TfrmWQXServer::minimiseToTray() { platform::minimiseToTray(this, rztrycn1); }

void TfrmWQXServer::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  platform::hideWhenMinimised(this, event, rztrycn1);
}

void TfrmWQXServer::btnMinClick() { minimiseToTray(); }

void TfrmWQXServer::miShowClick() { platform::restoreFromTray(this); }

void TfrmWQXServer::miDbSetClick() { ShowDbSettings(); }

void TfrmWQXServer::btnExitClick() { close(); }

void TfrmWQXServer::stopOnSignal(const QString &signalName) {
  if (closingUnasked_) return;
  qCInfo(lcServer) << "stopping on" << signalName;
  closingUnasked_ = true;
  close();
}

void TfrmWQXServer::closeEvent(QCloseEvent *event) {
  if (!closingUnasked_ &&
      !ShowYesNo(QStringLiteral("您确定要关闭") + QStringLiteral("服务端吗？关闭后客户端程序将无法连接"))) {
    event->ignore();
    return;
  }
  event->accept();
  tmr1->stop();
  tmr2->stop();
  // Connection threads busy with the database finish before stop() returns:
  // the window goes first so nobody watches a frozen one.
  hide();
  rztrycn1->hide();
  if (server_) server_->stop();
  qCInfo(lcServer) << "the workstation server stopped";
  emit serverClosed();
}

void TfrmWQXServer::chkAutoClick() {
  const platform::AutostartEntry entry(QLatin1String(kAutostartFile), QString::fromUtf16(kAutostartName),
                             options_.autostartFolder);
  if (chkAuto->isChecked()) {
    entry.write(options_.programPath, {QLatin1String(kAutostartArgument)});  // a failure is not reported
    SetSysParam(QStringLiteral("LqServer_AutoRun"), QStringLiteral("1"));
    return;
  }
  try {
    entry.remove();
  } catch (const std::exception &e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return;
  }
  SetSysParam(QStringLiteral("LqServer_AutoRun"), QStringLiteral("0"));
}

quint16 TfrmWQXServer::serverPort() const { return server_ && server_->isListening() ? server_->serverPort() : 0; }

}  // namespace stationhub
