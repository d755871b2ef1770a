#include "query.h"

#include <QRegularExpression>

#include "db/core/error.h"

namespace db {

void Query::open(const QString &sql, const Params &params) {
  close();
  if (!connection_) throw Error(QStringLiteral("The query has no connection"), sql);
  sql_ = sql;
  result_ = connection_->select(sql, params);
  active_ = true;
}

void Query::openBatch(const QString &sql) {
  close();
  if (!connection_) throw Error(QStringLiteral("The query has no connection"), sql);
  sql_ = sql;
  result_ = connection_->selectBatch(sql);
  active_ = true;
}

void Query::close() {
  active_ = false;
  result_ = ResultSet();
  row_ = 0;
  pending_.clear();
}

void Query::requireRow() const {
  if (!active_) throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"), sql_);
  if (row_ >= result_.rowCount()) {
    throw Error(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted"), sql_);
  }
}

Field Query::fieldByName(const QString &name) const {
  requireRow();
  return result_.field(row_, name);
}

Field Query::field(int column) const {
  requireRow();
  return result_.field(row_, column);
}

void Query::edit() {
  requireRow();
  pending_.clear();
}

void Query::setFieldValue(const QString &name, const QVariant &value) {
  requireRow();
  const int column = result_.columnIndex(name);
  if (column < 0) throw Error(QStringLiteral("Field '%1' not found").arg(name), sql_);
  pending_[column] = value;
}

QString Query::sourceTable() const {
  static const QRegularExpression fromClause(QStringLiteral(R"(\bfrom\s+(\[[^\]]+\]|[^\s,()]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = fromClause.match(sql_);
  if (!match.hasMatch()) throw Error(QStringLiteral("The query names no table to post to"), sql_);
  return match.captured(1);
}

void Query::post() {
  requireRow();
  if (pending_.empty()) return;
  const QString table = sourceTable();
  QStringList assignments;
  QStringList conditions;
  Params params;
  for (const auto &[column, value] : pending_) {
    const QString name = QStringLiteral("v%1").arg(column);
    assignments << QStringLiteral("[%1] = :%2").arg(result_.columns()[static_cast<size_t>(column)].name, name);
    params.emplace_back(name, value);
  }
  auto addCondition = [&](int column) {
    const QString columnName = result_.columns()[static_cast<size_t>(column)].name;
    const QVariant &old = result_.row(row_)[static_cast<size_t>(column)];
    if (old.isNull()) {
      conditions << QStringLiteral("[%1] is null").arg(columnName);
    } else {
      const QString name = QStringLiteral("k%1").arg(column);
      conditions << QStringLiteral("[%1] = :%2").arg(columnName, name);
      params.emplace_back(name, old);
    }
  };
  if (const int id = result_.columnIndex(QStringLiteral("id")); id >= 0) {
    addCondition(id);
  } else {
    for (int c = 0; c < result_.columnCount(); ++c) addCondition(c);
  }
  const QString sql = QStringLiteral("update %1 set %2 where %3")
                          .arg(table, assignments.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" and ")));
  if (connection_->execute(sql, params) == 0) {
    throw Error(QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."), sql);
  }
  for (const auto &[column, value] : pending_) result_.setValue(row_, column, value);
  pending_.clear();
}

void Query::sort(const QString &sortText) {
  if (!active_) throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"), sql_);
  result_.sort(sortText);
  row_ = 0;
}

}  // namespace db
