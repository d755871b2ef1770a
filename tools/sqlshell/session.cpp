#include "session.h"

#include <cstdio>

#include "db/core/error.h"
#include "db/translate/translate.h"

namespace tools {
namespace {

using Kind = db::translate::BatchStatement::Kind;

// The translator knows whether a statement gives rows; a statement it cannot
// translate runs as one without rows and reports its error.
bool returnsRows(const QString &statement, db::Dialect dialect) {
  try {
    return db::translate::translate(statement.toStdString(), translatorDialect(dialect)).returnsRows;
  } catch (const db::translate::TranslateError &) {
    return false;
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
    transaction(statement.kind);
  } else if (returnsRows(statement.sql, connection_.dialect())) {
    try {
      connection_.selectEach(statement.sql, {[this](const std::vector<db::Column> &columns) { writer_.columns(columns); },
                                             [this](const std::vector<QVariant> &row) { writer_.row(row); }});
    } catch (const db::Error &) {
      writer_.interrupted();
      throw;
    }
    writer_.end();
  } else {
    writer_.affected(connection_.execute(statement.sql));
  }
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
    case Kind::Sql:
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
