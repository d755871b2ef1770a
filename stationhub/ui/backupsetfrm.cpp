#include "backupsetfrm.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include "platform/delphi.h"
#include "stationhub/sysinfo.h"
#include "stationhub/ui/widgetparts.h"
#include "stationhub/vkbasefun.h"
#include "stationhub/vkdbfun.h"

namespace stationhub {
namespace {

QString browseForFolder(QWidget *parent, const QString &title, const QString &start) {
  return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

}  // namespace

TfrmBackupSet::TfrmBackupSet(QWidget *owner) : platform::TfrmBaseDlg(owner, QSize(330, 250)), folderBrowser(browseForFolder) {
  setObjectName(QStringLiteral("frmBackupSet"));
  setWindowTitle(QStringLiteral("自动备份设置"));
  setFixedSize(330, 250);
  setWhiteBackground(this);
  // The same edit frames as the other dialogs of the server.
  setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #A0A0A0; padding: 1px 3px; background: white; }"
                               "QLineEdit:focus { border-color: #3C6CC0; background: #FFFFCC; }"));

  pnlHeader = new QFrame(this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setGeometry(0, 0, 330, 57);
  lblCaption = label(pnlHeader, "lblCaption", QStringLiteral("自动备份设置"), QRect(16, 4, 220, 30));
  lblCaption->setFont(fontOf(QStringLiteral("黑体"), 24, true));
  lblSubCaption = label(pnlHeader, "lblSubCaption", QStringLiteral("设置sql server数据库的自动备份参数"), QRect(40, 36, 280, 16));
  bvlHeader = new QFrame(this);
  bvlHeader->setObjectName(QStringLiteral("bvlHeader"));
  bvlHeader->setFrameShape(QFrame::HLine);
  bvlHeader->setFrameShadow(QFrame::Sunken);
  bvlHeader->setGeometry(0, 57, 330, 2);

  lblPath = label(this, "lblPath", QStringLiteral("选择备份目录"), QRect(20, 79, 80, 18));
  edtPath = new QLineEdit(this);
  edtPath->setObjectName(QStringLiteral("edtPath"));
  edtPath->setReadOnly(true);
  edtPath->setGeometry(104, 76, 176, 24);
  btnPath = new QToolButton(this);
  btnPath->setObjectName(QStringLiteral("btnPath"));
  btnPath->setText(QStringLiteral("..."));
  btnPath->setGeometry(282, 76, 26, 24);
  connect(btnPath, &QToolButton::clicked, this, &TfrmBackupSet::edtPathButtonClick);

  lblTime = label(this, "lblTime", QStringLiteral("每天备份时间"), QRect(20, 117, 80, 18));
  edtTime = new QTimeEdit(this);
  edtTime->setObjectName(QStringLiteral("edtTime"));
  edtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  edtTime->setGeometry(104, 114, 110, 24);

  lblHint = label(this, "lblHint", QStringLiteral("提示：请尽量设置为空闲时间备份"), QRect(20, 156, 290, 18));
  lblHint->setFont(fontOf(QStringLiteral("宋体"), 12, true));
  lblHint->setStyleSheet(QStringLiteral("color: blue;"));

  btnSave = pushButton(this, "btnSave", QStringLiteral("确定(&O)"), QRect(140, 200, 80, 28));
  btnSave->setDefault(true);
  btnCancel = pushButton(this, "btnCancel", QStringLiteral("取消(&C)"), QRect(230, 200, 80, 28));
  connect(btnSave, &QPushButton::clicked, this, &TfrmBackupSet::btnSaveClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmBackupSet::btnCancelClick);
}

void TfrmBackupSet::edtPathButtonClick() {
  // An existing folder is where the browser opens; otherwise the home folder.
  const QString current = edtPath->text();
  const QString start = !current.isEmpty() && QDir(current).exists() ? current : QDir::homePath();
  const QString chosen = folderBrowser(this, QStringLiteral("请选择备份目录"), start);
  if (chosen.isEmpty()) return;
  edtPath->setText(chosen);
  edtPath->setCursorPosition(0);
}

void TfrmBackupSet::btnSaveClick() {
  const QString folder = edtPath->text();
  if (folder.isEmpty()) {
    ShowInfo(QStringLiteral("备份目录不能为空，请重新选择"));
    return;
  }
  if (!QDir(folder).exists()) {
    ShowInfo(QStringLiteral("备份目录不存在，请重新选择"));
    return;
  }
  const QDate day = SysInfo.BackupTime.isValid() ? SysInfo.BackupTime.date() : QDate(2012, 1, 1);
  const QDateTime time(day, edtTime->time());
  SysInfo.BackupPath = folder;
  SysInfo.BackupTime = time;
  SetSysParam(QStringLiteral("AutoBackPath"), folder);
  SetSysParam(QStringLiteral("AutoBackTime"), platform::FormatDateTime(QStringLiteral("HH:nn"), time));
  accept();
}

void TfrmBackupSet::btnCancelClick() { reject(); }

bool ShowBackupSettings(QWidget *owner) {
  TfrmBackupSet dialog(owner);
  dialog.edtPath->setText(SysInfo.BackupPath);
  dialog.edtPath->setCursorPosition(0);
  dialog.edtTime->setTime(SysInfo.BackupTime.time());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace stationhub
