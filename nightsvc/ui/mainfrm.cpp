#include "mainfrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "auditcore/connectionsettings.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "nightsvc/connect.h"
#include "nightsvc/copytest.h"
#include "nightsvc/heartbeat.h"
#include "nightsvc/runnightaudit.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "platform/exitstatus.h"
#include "platform/localaddress.h"
#include "platform/programfolder.h"
#include "platform/prompter.h"
#include "platform/ui/tray.h"

namespace nightsvc {
namespace {

constexpr int kWidth = 389;
constexpr int kHeight = 293;
constexpr int kStepMsecs = 2000;
const QString kTitle = QStringLiteral("宾馆系统服务程序");
const QString kRunningFlag = QStringLiteral("GDt_ZWNowYsgzIng");

QFont songti(int pixels) {
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei")});
  font.setPixelSize(pixels);
  return font;
}

QIcon serviceIcon() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x2e, 0x5c, 0x9e));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  painter.setPen(Qt::white);
  painter.setFont(songti(20));
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("审"));
  return QIcon(picture);
}

void showError(const QString &text) { platform::prompter().inform(text, QString(), platform::MessageIcon::Error); }


}  // namespace

TfrmMain::TfrmMain(ServiceWindowOptions options, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      options_(std::move(options)),
      log_(platform::programFolder() + QStringLiteral("Log"), [] { return platform::now(); }),
      scheduler_([] { return platform::now(); }, options_.runner ? options_.runner : NightAuditScheduler::Runner(RunNightAuditDay),
                 [this](const QString &text) { AddAuditLog(text); }) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kTitle);
  setWindowIcon(serviceIcon());
  setFont(songti(12));
  setFixedSize(kWidth, kHeight);
  if (options_.startWithSystem.programPath.isEmpty()) {
    options_.startWithSystem.programPath = QCoreApplication::applicationFilePath();
  }

  RzPageControl1 = new QTabWidget(this);
  RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
  RzPageControl1->setGeometry(0, 0, kWidth, kHeight - 42);
  RzPageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { height: 22px; border-top-left-radius: 5px; "
                                               "border-top-right-radius: 5px; background: #d8e4f0; padding: 0 6px; }"));
  buildSheet();
  buildBottom();
  buildTray();

  timYS = new QTimer(this);
  timYS->setObjectName(QStringLiteral("timYS"));
  timYS->setSingleShot(true);
  timYS->setInterval(kStepMsecs);
  connect(timYS, &QTimer::timeout, this, &TfrmMain::timYSTimer);
  timRunTime = new QTimer(this);
  timRunTime->setObjectName(QStringLiteral("timRunTime"));
  timRunTime->setInterval(kStepMsecs);
  connect(timRunTime, &QTimer::timeout, this, &TfrmMain::timRunTimeTimer);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

  log_.lineAdded = [this](const QString &line) {
    mmoYSLog->appendPlainText(line);
    mmoYSLog->verticalScrollBar()->setValue(mmoYSLog->verticalScrollBar()->maximum());
    if (options_.printLog) {
      std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
      std::fflush(stdout);
    }
  };
  log_.cleared = [this] { mmoYSLog->clear(); };

  FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildSheet() {
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  TabSheet1->setAutoFillBackground(true);
  QPalette grey = TabSheet1->palette();
  grey.setColor(QPalette::Window, QColor(247, 247, 247));
  TabSheet1->setPalette(grey);
  RzPageControl1->addTab(TabSheet1, QStringLiteral("  夜 审  "));
  const int sheetWidth = kWidth - 4;
  const int sheetHeight = kHeight - 42 - 22 - 4;

  Panel2 = new QFrame(TabSheet1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setGeometry(0, 0, sheetWidth, 39);
  // The page control's style sheet would hand these the desktop's font: they
  // get the window's own, and their boxes are sized from it.
  Label1 = new QLabel(QStringLiteral("当前营业日："), Panel2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(songti(12));
  const QFontMetrics metrics(Label1->font());
  const int textHeight = std::max(16, metrics.height());
  const int labelWidth = std::max(80, metrics.horizontalAdvance(Label1->text()) + 2);
  Label1->setGeometry(16, 14, labelWidth, textHeight);
  edtYY = new QLineEdit(Panel2);
  edtYY->setObjectName(QStringLiteral("edtYY"));
  edtYY->setFont(songti(12));
  // The frame and the edit's margins around a date "yyyy-MM-dd".
  const int dateWidth = std::max(73, metrics.horizontalAdvance(QStringLiteral("0000-00-00")) + 13);
  edtYY->setGeometry(16 + labelWidth, 10, dateWidth, std::max(21, textHeight + 5));
  edtYY->setEnabled(false);
  labYSBZ = new QLabel(Panel2);
  labYSBZ->setObjectName(QStringLiteral("labYSBZ"));
  labYSBZ->setFont(songti(12));
  const int noticeLeft = edtYY->geometry().right() + 23;
  labYSBZ->setGeometry(noticeLeft, 14, sheetWidth - noticeLeft - 4, textHeight);
  labYSBZ->setStyleSheet(QStringLiteral("color: red;"));

  mmoYSLog = new QPlainTextEdit(TabSheet1);
  mmoYSLog->setObjectName(QStringLiteral("mmoYSLog"));
  mmoYSLog->setGeometry(0, 39, sheetWidth, sheetHeight - 39);
  mmoYSLog->setReadOnly(true);
  mmoYSLog->setMaximumBlockCount(AuditLog::kLinesKept);

  Panel3 = new QLabel(QStringLiteral("由于超过30天未过账，为了保证运行速度，统一在0点-6点间过账。"), TabSheet1);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setGeometry(0, std::min(200, sheetHeight - 25), sheetWidth, 25);
  Panel3->setFont(songti(12));
  Panel3->setAlignment(Qt::AlignCenter);
  Panel3->setFrameShape(QFrame::Panel);
  Panel3->setAutoFillBackground(true);
  Panel3->setStyleSheet(QStringLiteral("color: red; background: #f7f7f7;"));
  Panel3->hide();
}

void TfrmMain::buildBottom() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, kHeight - 42, kWidth, 42);
  chkAuto = new QCheckBox(QStringLiteral("系统开机时自动启动本软件"), Panel1);
  chkAuto->setObjectName(QStringLiteral("chkAuto"));
  chkAuto->setGeometry(16, 12, 190, 20);
  RzBitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("退出(&X)"), Panel1);
  RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
  RzBitBtn2->setGeometry(216, 8, 80, 26);
  RzBitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_TitleBarMinButton), QStringLiteral("隐藏(&H)"), Panel1);
  RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
  RzBitBtn3->setGeometry(304, 8, 80, 26);
  connect(RzBitBtn2, &QPushButton::clicked, this, &QWidget::close);
  connect(RzBitBtn3, &QPushButton::clicked, this, &TfrmMain::RzBitBtn3Click);
}

void TfrmMain::buildTray() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  N1 = PopupMenu1->addAction(QStringLiteral("显示(&S)    "));
  N1->setObjectName(QStringLiteral("N1"));
  X1 = PopupMenu1->addAction(QStringLiteral("退出(&X)    "));
  X1->setObjectName(QStringLiteral("X1"));
  connect(N1, &QAction::triggered, this, &TfrmMain::N1Click);
  connect(X1, &QAction::triggered, this, &QWidget::close);

  RzTrayIcon1 = new QSystemTrayIcon(windowIcon(), this);
  RzTrayIcon1->setObjectName(QStringLiteral("RzTrayIcon1"));
  RzTrayIcon1->setToolTip(kTitle);
  RzTrayIcon1->setContextMenu(PopupMenu1);
  connect(RzTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) N1Click();
  });
}

void TfrmMain::FormCreate() {
  if (auditcore::SysInfo.DbKind == 0) setWindowTitle(windowTitle() + QStringLiteral("(Access版)"));
  // The failure has been shown with its reason.
  if (!ConnectAuditDb(auditcore::SysInfo.DbKind)) {
    exitStatus_ = platform::exitstatus::kNoDatabase;
    return;
  }
  FLocalIP = platform::localAddressText();
  try {
    QString runIp;
    if (!ClaimServerRun(*auditcore::dm->adoConn, FLocalIP, auditcore::GetServerTime(), &runIp)) {
      auditcore::ShowInfo(otherCopyMessage(runIp, FLocalIP));
      exitStatus_ = platform::exitstatus::kOtherCopyRuns;
      return;
    }
    auditcore::SetSysParam(kRunningFlag, QStringLiteral("0"));
  } catch (const std::exception &e) {
    // Without its heartbeat the service cannot keep a second copy away.
    showError(QString::fromUtf8(e.what()));
    exitStatus_ = platform::exitstatus::kRunStateFailed;
    return;
  }
  heartbeat_ = std::make_unique<Heartbeat>(*auditcore::dm->adoConn);
  started_ = true;
}

void TfrmMain::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (shown_ || !started_) return;
  shown_ = true;
  if (QSystemTrayIcon::isSystemTrayAvailable()) RzTrayIcon1->show();
  try {
    FormShow();
  } catch (const std::exception &e) {
    showError(QString::fromUtf8(e.what()));
  }
}

void TfrmMain::FormShow() {
  auditcore::UpgradeReportSchema(auditcore::ShiftHandInColumns::Leave);
  scheduler_.showDay(businessDayText());
  showSchedulerState();
  auditcore::SysInfo.AuditTime = auditcore::GetSysParam(QStringLiteral("GDt_ZWYSSJ"), QStringLiteral("03:00"));
  if (auditcore::SysInfo.AuditTime.isEmpty()) AddAuditLog(QStringLiteral("您还未设置夜审时间，请先设置夜审时间"));
  timYS->start();
  timRunTime->start();
  chkAuto->setChecked(ReadTelSetInt(QStringLiteral("Set"), QStringLiteral("Auto"), 0) == 1);
  RzPageControl1->setCurrentWidget(TabSheet1);
  Timer1->start();
  markPostedRoomCharges();
}

void TfrmMain::timYSTimer() {
  scheduler_.step();
  showSchedulerState();
  if (stopRequested_) {
    finishStop();
    return;
  }
  closeWhenCaughtUp();
  if (started_ && !closingUnasked_) timYS->start();  // the next step two seconds after this one ended
}

void TfrmMain::showSchedulerState() {
  edtYY->setText(scheduler_.dayShown());
  labYSBZ->setText(scheduler_.autoAuditNotice());
  Panel3->setVisible(scheduler_.backlogNoticeShown());
}

void TfrmMain::closeWhenCaughtUp() {
  if (options_.untilAuditedDay.isEmpty() || scheduler_.dayShown() <= options_.untilAuditedDay) return;
  closeUnasked();
}

bool TfrmMain::closeUnasked() {
  closingUnasked_ = true;
  if (close()) return true;
  closingUnasked_ = false;
  return false;
}

void TfrmMain::stopOnSignal(const QString &signalName) {
  if (stopRequested_ || !started_) return;
  stopRequested_ = true;
  AddAuditLog(QStringLiteral("收到停止信号") + signalName + QStringLiteral("，服务程序退出"));
  // A running audit notices the request at its next pause and is rolled
  // back; the step that ran it then finishes the stop.
  if (!scheduler_.auditRunning()) finishStop();
}

void TfrmMain::finishStop() {
  if (closeUnasked()) return;
  // The parameters could not be cleared (the error box said why); the
  // system's stop ends the program all the same.
  exitStatus_ = platform::exitstatus::kRunStateFailed;
  timYS->stop();
  timRunTime->stop();
  FlushAuditLog();
  emit serviceClosed();
}

void TfrmMain::timRunTimeTimer() {
  try {
    heartbeat_->beat();
    heartbeatFailing_ = false;
  } catch (const std::exception &e) {
    // Logged once per failing spell; a box every two seconds would pile up
    // with no one to close them.
    if (!heartbeatFailing_) AddAuditLog(QStringLiteral("更新运行时间时发生错误：") + QString::fromUtf8(e.what()));
    heartbeatFailing_ = true;
  }
}

void TfrmMain::Timer1Timer() {
  Timer1->stop();
  showNormal();
  RzBitBtn3Click();
}

void TfrmMain::RzBitBtn3Click() { platform::minimiseToTray(this, RzTrayIcon1); }

void TfrmMain::N1Click() { platform::restoreFromTray(this); }

void TfrmMain::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  platform::hideWhenMinimised(this, event, RzTrayIcon1);
}

void TfrmMain::AddAuditLog(const QString &text) { log_.add(text); }

void TfrmMain::FlushAuditLog() { log_.flush(); }

void TfrmMain::closeEvent(QCloseEvent *event) {
  if (!FormClose()) {
    event->ignore();
    return;
  }
  event->accept();
  emit serviceClosed();
}

bool TfrmMain::FormClose() {
  // A close while a night audit lets the message loop run would write the
  // parameters inside its transaction and end the program under it.
  if (scheduler_.auditRunning()) return false;
  if (!closingUnasked_ && !auditcore::ShowYesNo(QStringLiteral("您确定退出本软件吗？"))) return false;
  if (started_) {
    try {
      options_.startWithSystem.apply(chkAuto->isChecked());
      WriteTelSetInt(QStringLiteral("Set"), QStringLiteral("Auto"), chkAuto->isChecked() ? 1 : 0);
      timRunTime->stop();
      auditcore::SetSysParam(QStringLiteral("ServerRunIP"), QString());
      auditcore::SetSysParam(QStringLiteral("ServerRunTime"), QString());
      auditcore::SetSysParam(kRunningFlag, QStringLiteral("0"));
    } catch (const std::exception &e) {
      showError(QString::fromUtf8(e.what()));
      if (shown_) timRunTime->start();
      return false;
    }
  }
  timYS->stop();
  Timer1->stop();
  FlushAuditLog();
  RzTrayIcon1->hide();
  return true;
}

}  // namespace nightsvc
