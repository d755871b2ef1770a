#include "netaccountfrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "stationhub/directory/netaccount.h"
#include "stationhub/sysinfo.h"

namespace stationhub {

TfrmNetAccount::TfrmNetAccount(QWidget *owner) : platform::TfrmBaseDlg(owner, QSize(280, 150)) {
  setObjectName(QStringLiteral("frmNetAccount"));
  setWindowTitle(QStringLiteral("澜岳通账号"));
  setFixedSize(280, 150);
  lblUser = new QLabel(QStringLiteral("账号"), this);
  lblUser->setObjectName(QStringLiteral("lblUser"));
  lblUser->setGeometry(24, 27, 50, 18);
  edtUser = new QLineEdit(this);
  edtUser->setObjectName(QStringLiteral("edtUser"));
  edtUser->setGeometry(80, 24, 170, 24);
  lblPassword = new QLabel(QStringLiteral("密码"), this);
  lblPassword->setObjectName(QStringLiteral("lblPassword"));
  lblPassword->setGeometry(24, 63, 50, 18);
  edtPassword = new QLineEdit(this);
  edtPassword->setObjectName(QStringLiteral("edtPassword"));
  edtPassword->setEchoMode(QLineEdit::Password);
  edtPassword->setGeometry(80, 60, 170, 24);
  btnSave = new QPushButton(QStringLiteral("确定(&O)"), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnSave->setGeometry(90, 106, 76, 28);
  btnSave->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(174, 106, 76, 28);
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
