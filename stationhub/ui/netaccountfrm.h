#pragma once

#include "platform/ui/basedlg.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace stationhub {

// The online directory's account name and password.
class TfrmNetAccount : public platform::TfrmBaseDlg {
  Q_OBJECT

 public:
  explicit TfrmNetAccount(QWidget *owner = nullptr);

  QLabel *lblUser;
  QLineEdit *edtUser;
  QLabel *lblPassword;
  QLineEdit *edtPassword;
  QPushButton *btnSave;
  QPushButton *btnCancel;

  void btnSaveClick();
};

// Shows the dialog over SysInfo's account; true when it was saved.
bool ShowNetAccount(QWidget *owner = nullptr);

}  // namespace stationhub
