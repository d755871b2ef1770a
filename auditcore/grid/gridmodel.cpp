#include "gridmodel.h"

#include <algorithm>

#include "auditcore/grid/gridformat.h"
#include "auditcore/grid/titlelevels.h"
#include "platform/money.h"

namespace auditcore {

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setDataSet(GridDataSet *dataSet) {
  if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
  dataSet_ = dataSet;
  if (dataSet_) {
    connect(dataSet_, &GridDataSet::changed, this, &GridModel::reload);
    connect(dataSet_, &GridDataSet::valuesChanged, this, [this] {
      if (fetched_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(fetched_ - 1, columnCount() - 1));
      recomputeFooters();
    });
  }
  reload();
}

int GridModel::columnOf(const QString &fieldName) const {
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (columns_[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(c);
  }
  return -1;
}

void GridModel::setColumns(std::vector<GridColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  endResetModel();
  recomputeFooters();
}

void GridModel::addColumn(GridColumn column) {
  const int at = static_cast<int>(columns_.size());
  beginInsertColumns({}, at, at);
  columns_.push_back(std::move(column));
  endInsertColumns();
  recomputeFooters();
}

void GridModel::setSortMarker(int column, SortMarker marker) {
  this->column(column).sortMarker = marker;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setMultiLineTitles(bool on, int lines) {
  multiLineTitles_ = on;
  titleLines_ = std::max(1, lines);
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

QStringList GridModel::titleLevels(int column) const {
  const QString &title = this->column(column).title;
  return multiLineTitles_ ? SplitTitle(title, titleLines()) : QStringList{title};
}

void GridModel::setSumListActive(bool active) {
  // Every open recomputes the footers already; switching to the same state is free.
  if (active == sumListActive_) return;
  sumListActive_ = active;
  recomputeFooters();
}

QString GridModel::footerText(int column) const {
  return column >= 0 && column < footers_.size() ? footers_.at(column) : QString();
}

QString GridModel::cellText(int row, int column) const {
  if (!dataSet_ || row < 0 || row >= dataSet_->rowCount()) return QString();
  const GridColumn &col = this->column(column);
  const int fieldIndex = dataSet_->result().columnIndex(col.fieldName);
  if (fieldIndex < 0) return QString();
  const db::Field value = dataSet_->field(row, fieldIndex);
  const db::ColumnKind kind = dataSet_->result().columns()[static_cast<size_t>(fieldIndex)].kind;
  QString text = FormatFieldText(value, kind, col.displayFormat);
  if (dataSet_->hasGetText(col.fieldName)) dataSet_->applyGetText(col.fieldName, value, text);
  return text;
}

Qt::Alignment GridModel::columnAlignment(int column) const {
  const GridColumn &col = this->column(column);
  if (col.alignment) return col.alignment;
  const int fieldIndex = dataSet_ && dataSet_->active() ? dataSet_->result().columnIndex(col.fieldName) : -1;
  if (fieldIndex < 0) return Qt::AlignLeft;
  switch (dataSet_->result().columns()[static_cast<size_t>(fieldIndex)].kind) {
    case db::ColumnKind::Integer:
    case db::ColumnKind::Float:
    case db::ColumnKind::Money:
      return Qt::AlignRight;
    case db::ColumnKind::Other:
      // Without a row to tell, a summed column holds figures all the same.
      if (totalRows() == 0) return col.footerKind == FooterKind::Sum ? Qt::AlignRight : Qt::AlignLeft;
      return dataSet_->result().field(0, fieldIndex).isNumber() ? Qt::AlignRight : Qt::AlignLeft;
    default:
      return Qt::AlignLeft;
  }
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : fetched_; }

int GridModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return column(index.column()).checkBox ? QVariant() : QVariant(cellText(index.row(), index.column()));
    case Qt::CheckStateRole:
      if (!column(index.column()).checkBox || !dataSet_) return {};
      return dataSet_->field(index.row(), column(index.column()).fieldName).asBoolean() ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole:
      return dataSet_ ? dataSet_->field(index.row(), column(index.column()).fieldName).value() : QVariant();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columnAlignment(index.column()) | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return titleLevels(section).join(QLatin1Char('\n'));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
  return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (editable_ && index.isValid() && !column(index.column()).readOnly) {
    flags |= column(index.column()).checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  }
  return flags;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!dataSet_ || !index.isValid()) return false;
  const Qt::ItemFlags allowed = flags(index);
  QVariant stored = value;
  if (role == Qt::CheckStateRole && (allowed & Qt::ItemIsUserCheckable)) {
    stored = value.toInt() == Qt::Checked ? 1 : 0;
  } else if (role != Qt::EditRole || !(allowed & Qt::ItemIsEditable)) {
    return false;
  }
  // Shown at once; written to the table when the user leaves the row or saves.
  dataSet_->setValue(index.row(), column(index.column()).fieldName, stored);
  emit dataChanged(index, index);
  return true;
}

bool GridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && fetched_ < totalRows(); }

void GridModel::fetchMore(const QModelIndex &parent) {
  if (parent.isValid()) return;
  const int more = std::min(kBatchSize, totalRows() - fetched_);
  if (more <= 0) return;
  beginInsertRows({}, fetched_, fetched_ + more - 1);
  fetched_ += more;
  endInsertRows();
}

void GridModel::reload() {
  beginResetModel();
  fetched_ = std::min(kBatchSize, totalRows());
  endResetModel();
  recomputeFooters();
}

void GridModel::recomputeFooters() {
  footers_.clear();
  for (int c = 0; c < columnCount(); ++c) {
    const GridColumn &col = column(c);
    if (!sumListActive_ || col.footerKind == FooterKind::None || !dataSet_ || !dataSet_->active()) {
      footers_ << QString();
      continue;
    }
    if (col.footerKind == FooterKind::Count) {
      footers_ << FormatFooterCount(dataSet_->rowCount(), col.footerFormat);
      continue;
    }
    const int fieldIndex = dataSet_->result().columnIndex(col.footerField);
    // Sums are exact to four decimals whatever the field's kind.
    platform::Money sum;
    for (int r = 0; fieldIndex >= 0 && r < dataSet_->rowCount(); ++r) sum += dataSet_->result().field(r, fieldIndex).asMoney();
    footers_ << FormatFooterFigure(sum.toDouble(), col.footerFormat);
  }
  emit footersChanged();
}

}  // namespace auditcore
