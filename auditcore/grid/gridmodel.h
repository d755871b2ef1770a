#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <vector>

#include "auditcore/grid/gridcolumn.h"
#include "auditcore/grid/griddataset.h"

namespace auditcore {

// The columns of a data grid over its dataset: the cell texts as the grid shows
// them (display formats, get-text handlers), the title levels and the footers.
// Widget-free, so tests read it cell by cell; the grid widget is a view over it.
// Rows are handed to the view in batches as it scrolls, so a grid over tens of
// thousands of rows paints at once.
class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kBatchSize = 500;

  explicit GridModel(QObject *parent = nullptr);

  void setDataSet(GridDataSet *dataSet);
  GridDataSet *dataSet() const { return dataSet_; }

  const std::vector<GridColumn> &columns() const { return columns_; }
  GridColumn &column(int index) { return columns_.at(static_cast<size_t>(index)); }
  const GridColumn &column(int index) const { return columns_.at(static_cast<size_t>(index)); }
  int columnOf(const QString &fieldName) const;  // -1 when absent
  void setColumns(std::vector<GridColumn> columns);
  void addColumn(GridColumn column);
  void clearColumns() { setColumns({}); }
  void setSortMarker(int column, SortMarker marker);

  // Built-columns marker of the configured reports (99 once built).
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Title levels shown: 1, or 2 with multi-line titles on.
  bool multiLineTitles() const { return multiLineTitles_; }
  int titleLines() const { return multiLineTitles_ ? titleLines_ : 1; }
  void setMultiLineTitles(bool on, int lines = 2);
  // The level texts of a column's title as the grid shows them ('' past the end).
  QStringList titleLevels(int column) const;

  bool sumListActive() const { return sumListActive_; }
  void setSumListActive(bool active);
  // The footer cell of a column: '' without a footer or with the sum list off.
  QString footerText(int column) const;

  // The column's horizontal alignment, resolved from the field when not set.
  Qt::Alignment columnAlignment(int column) const;

  // The shown text of a cell: the get-text handler's text, else the value in
  // the column's display format.
  QString cellText(int row, int column) const;
  // Every row of the dataset, whatever the view has fetched so far.
  int totalRows() const { return dataSet_ ? dataSet_->rowCount() : 0; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

  void setEditable(bool editable) { editable_ = editable; }

 signals:
  void footersChanged();

 private:
  void reload();
  void recomputeFooters();

  QPointer<GridDataSet> dataSet_;
  std::vector<GridColumn> columns_;
  QStringList footers_;
  int fetched_ = 0;
  int tag_ = 0;
  bool multiLineTitles_ = false;
  int titleLines_ = 1;
  bool sumListActive_ = false;
  bool editable_ = false;
};

}  // namespace auditcore
