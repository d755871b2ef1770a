#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>

#include "db/core/query.h"

namespace auditcore {

// What a text to open is: one statement of the programs' own, or a batch of
// statements as a hotel's stored report may be.
enum class SqlText { Statement, Batch };

// Opens `sql` on the data module's connection as OpenQuery does, but keeps the
// statement's error text for the caller: false (query closed) when it failed.
bool OpenQueryKeepingError(db::Query &query, const QString &sql, QString *error, SqlText text = SqlText::Statement);

// The query behind a data grid, with what the grid needs from a dataset: an
// after-open event, per-field get-text handlers, and a signal whenever what it
// holds changes (opened, closed, sorted, edited). Windows own one per grid.
class GridDataSet : public QObject {
  Q_OBJECT

 public:
  explicit GridDataSet(QObject *parent = nullptr);

  db::Query &query() { return query_; }
  const db::Query &query() const { return query_; }
  bool active() const { return query_.active(); }
  int rowCount() const { return query_.active() ? query_.recordCount() : 0; }
  const db::ResultSet &result() const { return query_.result(); }
  // The field's value in a row, an edit not yet written included; a null
  // Field for an unknown name or row.
  db::Field field(int row, const QString &fieldName) const;
  db::Field field(int row, int fieldIndex) const;

  // Opens through OpenQuery (errors count as no rows and leave it closed);
  // runs the after-open event when it opened. Every open brings new fields,
  // so get-text handlers are set again by the after-open event.
  void open(const QString &sql);
  // Opens with the statement's error kept: false and `error` set when it failed
  // (a lost connection still goes through the reconnect window).
  bool tryOpen(const QString &sql, QString *error, SqlText text = SqlText::Statement);
  void close();
  // Client-side sort ("field ASC"); throws db::Error on a closed dataset or an
  // unknown field.
  void sort(const QString &sortText);

  using AfterOpen = std::function<void(GridDataSet &)>;
  void setAfterOpen(AfterOpen handler) { afterOpen_ = std::move(handler); }

  // Replaces the shown text of a field; `text` arrives as the formatted value.
  using GetText = std::function<void(GridDataSet &dataSet, const QString &fieldName, const db::Field &value, QString &text)>;
  void setGetText(const QString &fieldName, GetText handler);
  void clearGetText() { getText_.clear(); }
  bool hasGetText(const QString &fieldName) const;
  // Runs the field's get-text handler, if any, over `text`.
  void applyGetText(const QString &fieldName, const db::Field &value, QString &text);

  // Editing one row at a time, written back to the table the statement reads.
  // Throws db::Error when the row cannot be written.
  void setValue(int row, const QString &fieldName, const QVariant &value);
  void post();
  void cancel();
  int editingRow() const { return editingRow_; }

 signals:
  void changed();
  // Values of rows already shown changed (an edit written or dropped).
  void valuesChanged();

 private:
  void moveTo(int row);
  void afterOpen();

  db::Query query_;
  AfterOpen afterOpen_;
  std::map<QString, GetText> getText_;  // keys in lower case
  int editingRow_ = -1;
  std::map<int, QVariant> pending_;  // by field index, for the row being edited
};

}  // namespace auditcore
