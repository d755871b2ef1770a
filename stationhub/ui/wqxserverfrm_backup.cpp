// The main window's controls of the daily backup.
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "platform/clock.h"
#include "stationhub/backup/scheduledbackup.h"
#include "stationhub/datamodule.h"
#include "stationhub/sysinfo.h"
#include "stationhub/ui/artwork.h"
#include "stationhub/ui/backupsetfrm.h"
#include "stationhub/ui/widgetparts.h"
#include "stationhub/ui/wqxserverfrm.h"
#include "stationhub/vkbasefun.h"
#include "stationhub/vkdbfun.h"

namespace stationhub {

void TfrmWQXServer::buildBackupControls() {
  btnAutoBack = pushButton(pnl3, "btnAutoBack", QStringLiteral("自动备份"), QRect(10, 6, 96, 26));
  artwork::showSwitch(btnAutoBack, false);
  pm1 = new QMenu(this);
  pm1->setObjectName(QStringLiteral("pm1"));
  miStartBack = menuItem(pm1, "miStartBack", QStringLiteral("启用自动备份"), false);
  miEndBack = menuItem(pm1, "miEndBack", QStringLiteral("停止自动备份"));
  miBackSet = menuItem(pm1, "miBackSet", QStringLiteral("自动备份设置"));
  tmrAutoBack = new QTimer(this);
  tmrAutoBack->setObjectName(QStringLiteral("tmrAutoBack"));
  tmrAutoBack->setInterval(5000);

  connect(btnAutoBack, &QPushButton::clicked, this, &TfrmWQXServer::btnAutoBackClick);
  connect(miStartBack, &QAction::triggered, this, &TfrmWQXServer::miStartBackClick);
  connect(miEndBack, &QAction::triggered, this, &TfrmWQXServer::miEndBackClick);
  connect(miBackSet, &QAction::triggered, this, &TfrmWQXServer::miBackSetClick);
  connect(tmrAutoBack, &QTimer::timeout, this, &TfrmWQXServer::tmrAutoBackTimer);

  backup_ = std::make_unique<BackupScheduler>(
      SysInfo, BackupScheduler::Hooks{
                   [](const QString &sql) { ExecSql(sql); },
                   [](const QDateTime &at) { SetSysParam(QStringLiteral("AutoBack_LastTime"), lastBackupParamText(at)); },
                   [](const QString &type, const QString &note) {
                     if (dm) dm->WriteServerLog(type, note);
                   }});
}

void TfrmWQXServer::loadBackupState(const QString &iniFile) {
  SysInfo.BackupPath = GetSysParam(QStringLiteral("AutoBackPath"), QString());
  SysInfo.BackupTime = backupTimeFromParam(GetSysParam(QStringLiteral("AutoBackTime"), QStringLiteral("12:00")));
  SysInfo.AutoBackOn = GetSysParamBool(QStringLiteral("AutoBack"), false);
  backup_->setLastAttempt(
      lastBackupFromParam(GetSysParam(QStringLiteral("AutoBack_LastTime"), QStringLiteral("2012-1-1 12:00"))));
  SysInfo.BackupDbName = ReadIniStr(iniFile, QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QString());
  if (SysInfo.AutoBackOn) {
    miStartBackClick();
  } else {
    miEndBackClick();
  }
}

void TfrmWQXServer::btnAutoBackClick() { dropDown(pm1, btnAutoBack); }

void TfrmWQXServer::miStartBackClick() {
  if (SysInfo.BackupPath.isEmpty()) {
    ShowInfo(QStringLiteral("请先设置备份参数"));
    return;
  }
  SysInfo.AutoBackOn = true;
  SetSysParamBool(QStringLiteral("AutoBack"), true);
  tmrAutoBack->start();
  miStartBack->setEnabled(false);
  miEndBack->setEnabled(true);
  artwork::showSwitch(btnAutoBack, true);
}

void TfrmWQXServer::miEndBackClick() {
  SysInfo.AutoBackOn = false;
  tmrAutoBack->stop();
  miStartBack->setEnabled(true);
  miEndBack->setEnabled(false);
  artwork::showSwitch(btnAutoBack, false);
  SetSysParamBool(QStringLiteral("AutoBack"), false);
}

void TfrmWQXServer::miBackSetClick() { ShowBackupSettings(this); }

void TfrmWQXServer::tmrAutoBackTimer() { backup_->tick(platform::now()); }

}  // namespace stationhub
