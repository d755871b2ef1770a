#pragma once

#include <QHeaderView>

namespace auditcore {

class GridModel;

// The title row of the grid: every title level painted as framed cells, equal
// neighbours merged, with the sort marker of each column.
class GridHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit GridHeader(QWidget *parent = nullptr);

  void setGridModel(GridModel *model) { gridModel_ = model; }
  void setLevelHeight(int pixels);
  void setFill(const QColor &color);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  GridModel *gridModel_ = nullptr;
  int levelHeight_ = 18;
  QColor fill_;
};

// The footer row: each column's sum or count under the column, scrolled with it.
class GridFooter : public QWidget {
  Q_OBJECT

 public:
  GridFooter(GridModel *model, QHeaderView *columns, QWidget *parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  GridModel *model_;
  QHeaderView *columns_;
};

}  // namespace auditcore
