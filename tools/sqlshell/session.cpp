#include "session.h"

#include <cstdio>

#include "db/core/error.h"

namespace tools {
namespace {

// Thrown through the engine from an error's report, to run nothing after it.
struct StopAtError {};

// Lines after the first of the text an error was found in; 0 where the
// error does not say where it lies.
int linesBefore(int line) { return line > 0 ? line - 1 : 0; }

}  // namespace

void Session::runBatch(const QString &source, const QString &batch, int firstLine, int count) {
  db::Connection::BatchReader reader;
  reader.rows = {[this](const std::vector<db::Column> &columns) { writer_.columns(columns); },
                 [this](const std::vector<QVariant> &row) { writer_.row(row); }};
  reader.resultEnd = [this] { writer_.end(); };
  reader.affected = [this](int rows) { writer_.affected(rows); };
  reader.message = [this](const QString &text) { out_.write(text.toUtf8() + '\n'); };
  auto report = [&](const db::Error &e) {
    writer_.interrupted();
    fail(source, firstLine + linesBefore(e.position().line), e.message() + QStringLiteral("\n  in: ") + e.sql().simplified());
  };
  reader.error = [&](const db::Error &e) {
    report(e);
    if (stopped()) throw StopAtError();
  };
  if (batch.trimmed().isEmpty()) return;
  try {
    for (int i = 0; i < count && !stopped(); ++i) connection_.runBatch(batch, reader);
  } catch (const StopAtError &) {
  } catch (const db::Error &e) {
    report(e);  // the connection lost
  }
  out_.flush();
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
