#pragma once

#include "platform/ui/basedlg.h"

namespace auditcore {

// The empty dialog the report dialogs derive from: caption "报表分类",
// 538 × 396, light blue, centred on its owner.
class TfrmBase : public platform::TfrmBaseDlg {
  Q_OBJECT

 public:
  explicit TfrmBase(QWidget *owner = nullptr);
};

}  // namespace auditcore
