#include "session.h"

#include <cstdio>

#include "db/core/error.h"
#include "db/translate/translate.h"

namespace tools {
namespace {

using Kind = db::translate::BatchStatement::Kind;

// What a statement gives, as the translator knows it; a statement it cannot
// translate runs as one that gives nothing and reports its error.
enum class Gives { Rows, RowsChanged, Nothing };

Gives givesOf(const QString &statement, db::Dialect dialect) {
  try {
    const db::translate::Translation t = db::translate::translate(statement.toStdString(), translatorDialect(dialect));
    if (t.returnsRows) return Gives::Rows;
    return t.countsRows ? Gives::RowsChanged : Gives::Nothing;
  } catch (const db::translate::TranslateError &) {
    return Gives::Nothing;
  }
}

// Lines after the first of the text an error was found in; 0 where the
// error does not say where it lies.
int linesBefore(int line) { return line > 0 ? line - 1 : 0; }

}  // namespace

void Session::runBatch(const QString &source, const QString &batch, int firstLine, int count) {
  QList<ScriptStatement> statements;
  try {
    statements = batchStatements(batch, firstLine, connection_.dialect());
  } catch (const db::translate::TranslateError &e) {
    const QString message = QString::fromUtf8(e.what());
    fail(source, firstLine + linesBefore(e.line()), message);
    return;
  }
  for (int i = 0; i < count && !stopped(); ++i) {
    for (const ScriptStatement &statement : std::as_const(statements)) {
      try {
        run(statement);
      } catch (const db::Error &e) {
        fail(source, statement.line + linesBefore(e.position().line),
             e.message() + QStringLiteral("\n  in: ") + statement.sql.simplified());
      }
      // The engine ends a transaction itself on some errors, as SQL Server does.
      if (!connection_.inTransaction()) transactionCount_ = 0;
      if (stopped()) break;
    }
  }
  out_.flush();
}

void Session::run(const ScriptStatement &statement) {
  if (statement.kind != Kind::Sql) {
    sessionStatement(statement);
    return;
  }
  const Gives gives = givesOf(statement.sql, connection_.dialect());
  if (gives == Gives::Rows) {
    try {
      connection_.selectEach(statement.sql, {[this](const std::vector<db::Column> &columns) { writer_.columns(columns); },
                                             [this](const std::vector<QVariant> &row) { writer_.row(row); }});
    } catch (const db::Error &) {
      writer_.interrupted();
      throw;
    }
    writer_.end();
  } else {
    const int changed = connection_.execute(statement.sql);
    if (gives == Gives::RowsChanged && !noCount_) writer_.affected(changed);
  }
}

void Session::sessionStatement(const ScriptStatement &statement) {
  switch (statement.kind) {
    case Kind::NoCountOn:
    case Kind::NoCountOff:
      noCount_ = statement.kind == Kind::NoCountOn;
      return;
    case Kind::Print:
      print(statement.operand);
      return;
    case Kind::Use:
      // The shell opens one database file; naming it again is all USE can do.
      if (statement.operand.compare(connection_.settings().database, Qt::CaseInsensitive) != 0) {
        throw db::Error(QStringLiteral("Database '%1' cannot be used here: sqlshell works on the database it opened, '%2'.")
                            .arg(statement.operand, connection_.settings().database));
      }
      return;
    default:
      transaction(statement.kind);
  }
}

// PRINT shows its expression's value as a line of its own, NULL as an empty one.
void Session::print(const QString &expression) {
  const db::ResultSet result = connection_.select(QStringLiteral("select ") + expression);
  const db::Field value = result.rowCount() > 0 ? result.field(0, 0) : db::Field();
  out_.write((value.isNull() ? QString() : value.asString()).toUtf8() + '\n');
}

void Session::transaction(Kind kind) {
  switch (kind) {
    case Kind::BeginTransaction:
      if (transactionCount_ == 0) connection_.beginTransaction();
      ++transactionCount_;
      return;
    case Kind::Commit:
      if (transactionCount_ == 0) throw db::Error(QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
      if (--transactionCount_ == 0) connection_.commit();
      return;
    case Kind::Rollback:
      if (transactionCount_ == 0) throw db::Error(QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
      transactionCount_ = 0;
      connection_.rollback();
      return;
    default:
      return;
  }
}

void Session::fail(const QString &source, int line, const QString &message) {
  out_.flush();  // the rows before the error first
  std::fprintf(stderr, "%s:%d: error: %s\n", qPrintable(source), line, qPrintable(message));
  ++failures_;
}

void Session::finish() {
  if (!connection_.inTransaction()) return;
  connection_.rollback();
  std::fprintf(stderr, "sqlshell: the transaction left open at the end was rolled back\n");
}

}  // namespace tools
