#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <string>
#include <vector>

#include "db/core/connection.h"
#include "db/core/error.h"
#include "db/translate/batch.h"

namespace db {
class EmbeddedConnection;

namespace embedded {

// What a connection keeps from one batch to the next, as a SQL Server session does.
struct BatchSession {
  bool noCount = false;  // SET NOCOUNT ON
  int transactions = 0;  // @@TRANCOUNT
  int tables = 0;        // temporary tables made for table variables, to name the next
};

// Runs the statements of one T-SQL batch on an embedded connection: each
// statement through the translator, the variables of the batch bound to the
// parameters that stand for them, control of flow here.
class BatchRun {
 public:
  BatchRun(EmbeddedConnection &connection, BatchSession &session, const Connection::BatchReader &reader, int depth = 0)
      : connection_(connection), session_(session), reader_(reader), depth_(depth) {}

  // Runs the batch; with variables given, they are its parameters (sp_executesql).
  void run(const QString &batch);
  void declare(const std::string &name, const translate::VariableType &type, const QVariant &value);

 private:
  enum class Flow { Next, Break, Continue, Return };
  struct Slot {
    translate::VariableType type;
    QVariant value;
  };

  Flow sequence(const std::vector<translate::BatchStatement> &statements);
  Flow statement(const translate::BatchStatement &s);
  Flow control(const translate::BatchStatement &s);
  Flow tryCatch(const translate::BatchStatement &s);
  void sql(const translate::BatchStatement &s);
  void selectAssign(const translate::BatchStatement &s);
  void declareTable(const translate::BatchStatement::Variable &v);
  void dropTables() noexcept;
  void transaction(translate::BatchStatement::Kind kind);
  void execute(const translate::BatchStatement &s);
  // Runs a query of the batch, its rows to `rows`.
  void query(const QString &sql, const Connection::RowReader &rows);
  QVariant value(const std::string &expression);
  QVariant typed(const std::string &expression, const translate::VariableType &type);
  bool holds(const std::string &condition);
  void assign(const std::string &name, const QVariant &value);
  const Slot &slot(const std::string &name) const;
  void setRowCount(qint64 rows);
  Params parameters() const;
  // The statement's text within the batch, and the batch line its text begins on.
  QString textOf(const translate::BatchStatement &s) const;
  int lineOf(size_t offset) const;
  // The error of a statement of the batch, placed within the batch.
  struct PlacedError : Error {
    PlacedError(const Error &error, int depth) : Error(error), depth(depth) {}
    int depth;  // of the batch it arose in
  };
  PlacedError placed(const Error &e, const translate::BatchStatement &s) const;

  EmbeddedConnection &connection_;
  BatchSession &session_;
  const Connection::BatchReader &reader_;
  int depth_;
  int tries_ = 0;  // TRY blocks the statement run is in, those of the batches that ran this one included
  QByteArray text_;
  std::map<std::string, Slot> variables_;  // by their names in lower case
  std::vector<std::string> tables_;        // the temporary tables of its table variables
  translate::Variables types_;
};

}  // namespace embedded
}  // namespace db
