#include "netaccountfrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "stationhub/directory/netaccount.h"
#include "stationhub/sysinfo.h"
#include "stationhub/ui/widgetparts.h"

namespace stationhub {

TfrmNetAccount::TfrmNetAccount(QWidget *owner) : platform::TfrmBaseDlg(owner, QSize(280, 150)) {
  setObjectName(QStringLiteral("frmNetAccount"));
  setWindowTitle(QStringLiteral("澜岳通账号"));
  setFixedSize(280, 150);
  lblUser = label(this, "lblUser", QStringLiteral("账号"), QRect(24, 27, 50, 18));
  edtUser = new QLineEdit(this);
  edtUser->setObjectName(QStringLiteral("edtUser"));
  edtUser->setGeometry(80, 24, 170, 24);
  lblPassword = label(this, "lblPassword", QStringLiteral("密码"), QRect(24, 63, 50, 18));
  edtPassword = new QLineEdit(this);
  edtPassword->setObjectName(QStringLiteral("edtPassword"));
  edtPassword->setEchoMode(QLineEdit::Password);
  edtPassword->setGeometry(80, 60, 170, 24);
  btnSave = pushButton(this, "btnSave", QStringLiteral("确定(&O)"), QRect(90, 106, 76, 28));
  btnSave->setDefault(true);
  btnCancel = pushButton(this, "btnCancel", QStringLiteral("取消(&C)"), QRect(174, 106, 76, 28));
  connect(btnSave, &QPushButton::clicked, this, &TfrmNetAccount::btnSaveClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNetAccount::btnSaveClick() {
  saveNetAccount(edtUser->text().trimmed(), edtPassword->text());
  accept();
}

bool ShowNetAccount(QWidget *owner) {
  TfrmNetAccount dialog(owner);
  dialog.edtUser->setText(SysInfo.NetUser);
  dialog.edtPassword->setText(SysInfo.NetPassword);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace stationhub
