#pragma once

// The floor the engine is measured against: the audited day's statements,
// each replaced by the hand-written plain-SQLite statement of its form
// (floorforms.h) and run on the plain copy (floordatabase.h) in the engine's
// order with the engine's values, every form prepared once, all in one
// transaction. Everything but binding, stepping and reading the rows happens
// off the clock, the day is rehearsed once (rolled back) so that it meets a
// warm page cache, and the work the audit's own code does between statements
// is not counted at all: a floor no real program could go below.
//
// Every query's rows are checked against the rows the engine returned for it
// (every other statement's count of rows changed against the engine's),
// and afterwards the report rows of the day against the engine's; a
// difference stops the floor with the statement and the first row that
// differs.

#include <QDate>
#include <QString>

#include <map>
#include <vector>

#include "tools/auditbench/floorforms.h"
#include "tools/auditbench/recordingconnection.h"
#include "tools/auditbench/sqlitefile.h"
#include "tools/auditbench/statementform.h"
#include "tools/auditbench/valuematch.h"

namespace auditbench {

class HandWrittenFloor {
 public:
  explicit HandWrittenFloor(const QString &file);
  ~HandWrittenFloor();
  HandWrittenFloor(const HandWrittenFloor &) = delete;
  HandWrittenFloor &operator=(const HandWrittenFloor &) = delete;

  // Throws std::runtime_error naming the forms without a hand-written
  // statement, or a literal that is not what the statement takes it for.
  void prepare(const std::vector<RecordedStatement> &statements);
  // Seconds the day took; throws std::runtime_error on a query whose rows,
  // or another statement whose count of rows changed, differ from the engine's.
  double run();
  // CPU seconds of the statements of the last run, the checks left out.
  double cpuSeconds() const { return static_cast<double>(cpuNanoseconds_) / 1e9; }
  // Floor nanoseconds per form, for the forms run.
  const std::map<QString, qint64> &nanosecondsByForm() const { return byForm_; }
  // Compares the report tables from `day` on with the engine's; the number of
  // rows compared, or std::runtime_error on the first difference.
  long long compareReportRows(db::Connection &engine, const QDate &day) const;

 private:
  struct Binding {
    int index;
    FloorValue value;
  };
  struct Step {
    const RecordedStatement *engine;
    const FloorForm *form;
    QString formText;
    sqlite3_stmt *statement;
    std::vector<Binding> bindings;
  };
  std::vector<Binding> bindingsOf(sqlite3_stmt *statement, const RecordedStatement &recorded,
                                  const StatementForm &form) const;
  static void check(const Step &step, const std::vector<FloorValue> &rows, int columns);

  SqliteFile file_;
  std::map<const FloorForm *, sqlite3_stmt *> prepared_;
  std::vector<Step> steps_;
  std::map<QString, qint64> byForm_;
  long long cpuNanoseconds_ = 0;
};

}  // namespace auditbench
