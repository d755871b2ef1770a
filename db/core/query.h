#pragma once

#include <QString>
#include <QVariant>

#include <map>

#include "db/core/connection.h"

namespace db {

// A query on a connection, as the forms and routines use one: open a statement,
// walk its rows with a cursor, read fields by name, edit the current row and
// post it back to its table.
class Query {
 public:
  explicit Query(Connection *connection = nullptr) : connection_(connection) {}

  void setConnection(Connection *connection) { connection_ = connection; }
  Connection *connection() const { return connection_; }

  // Opens the statement and reads its rows; throws db::Error (the query is then closed).
  void open(const QString &sql, const Params &params = {});
  // Opens a batch of statements, as a hotel's stored report may be one: its
  // first result set, the whole batch having run (Connection::selectBatch).
  void openBatch(const QString &sql);
  void close();
  bool active() const { return active_; }
  const QString &sql() const { return sql_; }

  bool isEmpty() const { return result_.isEmpty(); }
  int recordCount() const { return result_.rowCount(); }
  bool eof() const { return !active_ || row_ >= result_.rowCount(); }
  bool bof() const { return row_ <= 0; }
  int recNo() const { return row_ + 1; }
  void first() { row_ = 0; }
  void next() {
    if (row_ < result_.rowCount()) ++row_;
  }
  void last() { row_ = result_.rowCount() > 0 ? result_.rowCount() - 1 : 0; }

  int fieldCount() const { return result_.columnCount(); }
  // Throws db::Error when the field does not exist or the query is closed or at its end.
  Field fieldByName(const QString &name) const;
  Field field(int column) const;
  const ResultSet &result() const { return result_; }

  // Editing the current row: changed values are written to the table the query
  // reads from ("select ... from TABLE ..."), identifying the row by its "id"
  // field, or by all its old values when it has none.
  void edit();
  void setFieldValue(const QString &name, const QVariant &value);
  void post();
  void cancel() { pending_.clear(); }

  // Client-side sort of the open result: "name ASC", "a DESC, b". Moves to the first row.
  void sort(const QString &sortText);

 private:
  void requireRow() const;
  QString sourceTable() const;

  Connection *connection_ = nullptr;
  QString sql_;
  ResultSet result_;
  int row_ = 0;
  bool active_ = false;
  std::map<int, QVariant> pending_;
};

}  // namespace db
