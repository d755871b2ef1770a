#pragma once

#include "platform/ui/basedlg.h"

class QLabel;

namespace stationhub {

// The small borderless window that follows the steps of the port mapping.
class TfrmTip : public platform::TfrmBaseDlg {
  Q_OBJECT

 public:
  explicit TfrmTip(QWidget *owner = nullptr);
  QLabel *pnl1;
};

}  // namespace stationhub
