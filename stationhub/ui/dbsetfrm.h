#pragma once

#include <QDialog>

#include <memory>

#include "db/core/connection.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace stationhub {

class TypedLengthLimit;

// Edits the one database connection every program of the installation reads
// from "Setting.ini". Settings are only saved once a connection with them has
// opened: a typing mistake here would otherwise stop every workstation at its
// next start.
class TfrmDBSet : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDBSet(QString iniFile, QWidget *owner = nullptr);
  ~TfrmDBSet() override;

  QFrame *pnl1;
  QLabel *lblLB;
  QLabel *lbl5;
  QFrame *bvl1;
  QLabel *lbl1;
  QLabel *lbl2;
  QLabel *lbl3;
  QLabel *lbl4;
  QLineEdit *edtDbServer;
  QLineEdit *edtDbName;
  QLineEdit *edtDbUser;
  QLineEdit *edtDbPsw;   // the password as stored (enciphered while DbPswEncry is 1), masked
  QLineEdit *edtDbPsw2;  // hidden: the plain password
  QPushButton *btnSave;
  QPushButton *btnCancel;

  void btnSaveClick();
  void btnCancelClick();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void FormShow();
  bool CheckInput();
  void edtDbPswChange();
  bool passwordEnciphered() const;
  // Writes the settings; false (after telling the user) when they could not be written.
  bool saveSettings();

  QString FIniFile;
  TypedLengthLimit *serverLimit_;
  TypedLengthLimit *nameLimit_;
  TypedLengthLimit *userLimit_;
  TypedLengthLimit *pswLimit_;
  std::unique_ptr<db::Connection> conMain;  // the test connection, open until the dialog goes
  bool shown_ = false;
};

// Shows the dialog modally over "Setting.ini" of the program folder; true when
// it closed with OK.
bool ShowDbSettings();

}  // namespace stationhub
