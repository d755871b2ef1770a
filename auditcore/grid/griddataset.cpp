#include "griddataset.h"

#include "auditcore/datamodule.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"

namespace auditcore {

bool OpenQueryKeepingError(db::Query &query, const QString &sql, QString *error, SqlText text) {
  query.close();
  if (!dm || !dm->connected()) {
    if (error) *error = QStringLiteral("数据库没有连接");
    return false;
  }
  try {
    query.setConnection(dm->adoConn.get());
    if (text == SqlText::Batch) {
      query.openBatch(sql);
    } else {
      query.open(sql);
    }
  } catch (const db::Error &e) {
    if (error) *error = e.message();
    // A lost connection takes the usual way back (the reconnect window).
    if (e.connectionLost()) OpenQuery(query, sql);
  }
  return query.active();
}

GridDataSet::GridDataSet(QObject *parent) : QObject(parent) {}

db::Field GridDataSet::field(int row, const QString &fieldName) const {
  if (!active() || row < 0 || row >= rowCount()) return {};
  return field(row, result().columnIndex(fieldName));
}

db::Field GridDataSet::field(int row, int fieldIndex) const {
  if (!active() || row < 0 || row >= rowCount() || fieldIndex < 0) return {};
  if (row == editingRow_) {
    const auto pending = pending_.find(fieldIndex);
    if (pending != pending_.end()) return db::Field(pending->second);
  }
  return result().field(row, fieldIndex);
}

void GridDataSet::open(const QString &sql) {
  editingRow_ = -1;
  pending_.clear();
  OpenQuery(query_, sql);
  if (query_.active()) afterOpen();
  emit changed();
}

bool GridDataSet::tryOpen(const QString &sql, QString *error, SqlText text) {
  editingRow_ = -1;
  pending_.clear();
  OpenQueryKeepingError(query_, sql, error, text);
  if (query_.active()) afterOpen();
  emit changed();
  return query_.active();
}

void GridDataSet::close() {
  editingRow_ = -1;
  pending_.clear();
  query_.close();
  emit changed();
}

void GridDataSet::sort(const QString &sortText) {
  query_.sort(sortText);
  emit changed();
}

void GridDataSet::setGetText(const QString &fieldName, GetText handler) { getText_[fieldName.toLower()] = std::move(handler); }

bool GridDataSet::hasGetText(const QString &fieldName) const { return getText_.count(fieldName.toLower()) > 0; }

void GridDataSet::applyGetText(const QString &fieldName, const db::Field &value, QString &text) {
  const auto found = getText_.find(fieldName.toLower());
  if (found != getText_.end() && found->second) found->second(*this, fieldName, value, text);
}

void GridDataSet::moveTo(int row) {
  query_.first();
  for (int r = 0; r < row; ++r) query_.next();
}

void GridDataSet::setValue(int row, const QString &fieldName, const QVariant &value) {
  if (editingRow_ != row) {
    post();
    moveTo(row);
    query_.edit();
    editingRow_ = row;
  }
  query_.setFieldValue(fieldName, value);
  pending_[result().columnIndex(fieldName)] = value;
}

void GridDataSet::post() {
  if (editingRow_ < 0) return;
  moveTo(editingRow_);
  query_.post();
  editingRow_ = -1;
  pending_.clear();
  emit valuesChanged();
}

void GridDataSet::cancel() {
  query_.cancel();
  editingRow_ = -1;
  pending_.clear();
  emit valuesChanged();
}

void GridDataSet::afterOpen() {
  // Every open brings new fields, so handlers hooked to the old ones go.
  getText_.clear();
  if (afterOpen_) afterOpen_(*this);
}

}  // namespace auditcore
