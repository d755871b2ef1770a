#pragma once

#include <QDialog>

namespace auditcore {

// The empty dialog the report dialogs derive from: dialog border, caption
// "报表分类", 538 × 396, centred on its owner.
class TfrmBase : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmBase(QWidget *owner = nullptr);

 protected:
  void showEvent(QShowEvent *event) override;
};

}  // namespace auditcore
