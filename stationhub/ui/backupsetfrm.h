#pragma once

#include <QString>

#include <functional>

#include "platform/ui/basedlg.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;

namespace stationhub {

// Folder and time of day of the daily backup. Saving checks the folder and
// writes both into SysInfo and the system parameters; the on/off state is
// the main window's.
class TfrmBackupSet : public platform::TfrmBaseDlg {
  Q_OBJECT

 public:
  explicit TfrmBackupSet(QWidget *owner = nullptr);

  // Asks for a folder (title, folder to start in); empty when cancelled.
  using FolderBrowser = std::function<QString(QWidget *parent, const QString &title, const QString &start)>;
  FolderBrowser folderBrowser;

  QFrame *pnlHeader;
  QLabel *lblCaption;
  QLabel *lblSubCaption;
  QFrame *bvlHeader;
  QLabel *lblPath;
  QLineEdit *edtPath;
  QToolButton *btnPath;
  QLabel *lblTime;
  QTimeEdit *edtTime;
  QLabel *lblHint;
  QPushButton *btnSave;
  QPushButton *btnCancel;

  void edtPathButtonClick();
  void btnSaveClick();
  void btnCancelClick();
};

// Shows the dialog over SysInfo's folder and time; true when it closed with OK.
bool ShowBackupSettings(QWidget *owner = nullptr);

}  // namespace stationhub
