#include "tools/auditbench/floor.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

#include "db/embedded/datetimetext.h"
#include "tools/auditbench/cputime.h"
#include "tools/auditbench/floordatabase.h"

namespace auditbench {
namespace {

const char *const kReportTables[] = {"Rep_KF_YY", "Rep_KF_FK", "Rep_KF_YYSR", "Rep_KF_FWFX"};

[[noreturn]] void refuse(const QString &problem) { throw std::runtime_error(problem.toStdString()); }

FloorValue textValue(const QString &text) {
  FloorValue value;
  value.type = SQLITE_TEXT;
  value.text = text.toStdString();
  return value;
}

FloorValue dateTimeValue(const QString &text) {
  const auto when = db::embedded::parseDateTimeText(text.toStdString());
  if (!when) refuse(QStringLiteral("'%1' is not a date-time").arg(text));
  FloorValue value;
  value.type = SQLITE_TEXT;
  value.text = db::embedded::formatDateTimeText(*when);
  return value;
}

FloorValue numberValue(const QString &text) {
  FloorValue value;
  bool ok = false;
  if (text.contains(QLatin1Char('.'))) {
    value.type = SQLITE_FLOAT;
    value.real = text.toDouble(&ok);
  } else {
    value.type = SQLITE_INTEGER;
    value.integer = text.toLongLong(&ok);
  }
  if (!ok) refuse(QStringLiteral("'%1' is not a number").arg(text));
  return value;
}

FloorValue parameterValue(const QVariant &parameter) {
  if (parameter.isNull()) return {};
  switch (parameter.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool: return numberValue(QString::number(parameter.toLongLong()));
    case QMetaType::Double: {
      FloorValue value;
      value.type = SQLITE_FLOAT;
      value.real = parameter.toDouble();
      return value;
    }
    case QMetaType::QDateTime: return textValue(db::embedded::formatSqlDateTime(parameter.toDateTime()));
    default: return textValue(parameter.toString());
  }
}

void bind(sqlite3_stmt *statement, int index, const FloorValue &value) {
  switch (value.type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(statement, index, value.integer); break;
    case SQLITE_FLOAT: sqlite3_bind_double(statement, index, value.real); break;
    case SQLITE_TEXT:
      sqlite3_bind_text(statement, index, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
      break;
    default: sqlite3_bind_null(statement, index);
  }
}

QString differenceIn(const QString &what, const QString &statement, const QString &floorStatement,
                     const QString &detail) {
  return QStringLiteral("the floor's %1 differs from the engine's\n  audit statement: %2\n  floor statement: %3\n  %4")
      .arg(what, statement, floorStatement, detail);
}

// Reads every row of a stepped statement into `rows`; the number of columns.
int readRows(const SqliteFile &file, sqlite3_stmt *statement, std::vector<FloorValue> &rows) {
  rows.clear();
  const int columns = sqlite3_column_count(statement);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) rows.push_back(readFloorValue(statement, c));
  }
  if (rc != SQLITE_DONE) file.fail(sqlite3_sql(statement));
  sqlite3_reset(statement);
  return columns;
}

}  // namespace

HandWrittenFloor::HandWrittenFloor(const QString &file) : file_(file, SqliteFile::Runtime::Plain) {
  file_.exec(kFloorPragmas);
}

HandWrittenFloor::~HandWrittenFloor() {
  for (auto &[form, statement] : prepared_) sqlite3_finalize(statement);
}

std::vector<HandWrittenFloor::Binding> HandWrittenFloor::bindingsOf(sqlite3_stmt *statement,
                                                                    const RecordedStatement &recorded,
                                                                    const StatementForm &form) const {
  std::vector<Binding> bindings;
  for (int index = 1; index <= sqlite3_bind_parameter_count(statement); ++index) {
    const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(statement, index));
    if (name.startsWith(QLatin1Char(':'))) {
      const auto given = std::find_if(recorded.params.begin(), recorded.params.end(),
                                      [&](const auto &p) { return p.first == QStringView(name).mid(1); });
      if (given == recorded.params.end()) refuse(QStringLiteral("the statement has no parameter %1").arg(name));
      bindings.push_back({index, parameterValue(given->second)});
      continue;
    }
    const size_t n = QStringView(name).mid(1).toUInt();
    if (n == 0 || n > form.literals.size()) refuse(QStringLiteral("the statement has no literal %1").arg(name));
    const Literal &literal = form.literals[n - 1];
    if (name.startsWith(QLatin1Char('@'))) {
      if (!literal.isText) refuse(QStringLiteral("literal %1 is a number, not a date-time").arg(n));
      bindings.push_back({index, dateTimeValue(literal.value)});
    } else {
      bindings.push_back({index, literal.isText ? textValue(literal.value) : numberValue(literal.value)});
    }
  }
  return bindings;
}

void HandWrittenFloor::prepare(const std::vector<RecordedStatement> &statements) {
  steps_.clear();
  QStringList unknown;
  for (const RecordedStatement &recorded : statements) {
    StatementForm form = formOf(recorded.sql);
    const FloorForm *floorForm = floorFormOf(form.form);
    if (!floorForm) {
      if (!unknown.contains(form.form)) unknown << form.form;
      continue;
    }
    sqlite3_stmt *&statement = prepared_[floorForm];
    if (!statement) statement = file_.prepare(floorForm->sql);
    try {
      steps_.push_back({&recorded, floorForm, form.form, statement, bindingsOf(statement, recorded, form)});
    } catch (const std::runtime_error &e) {
      refuse(QStringLiteral("%1\n  audit statement: %2\n  floor statement: %3")
                 .arg(QString::fromStdString(e.what()), recorded.sql, QString::fromUtf8(floorForm->sql)));
    }
  }
  if (!unknown.isEmpty())
    refuse(QStringLiteral("no hand-written statement for the form: ") + unknown.join(QStringLiteral("\n  and: ")));
}

void HandWrittenFloor::check(const Step &step, const std::vector<FloorValue> &rows, int columns) {
  const db::ResultSet &engine = step.engine->rows;
  QString difference;
  if (step.form->onlyWhetherFound) {
    if (engine.isEmpty() != rows.empty()) {
      difference = rows.empty() ? QStringLiteral("no row, the engine found one")
                                : QStringLiteral("a row, the engine found none");
    }
  } else {
    difference = firstDifference(engine, rows, columns, 0);
  }
  if (!difference.isEmpty()) {
    refuse(differenceIn(QStringLiteral("answer"), step.engine->sql, QString::fromUtf8(step.form->sql), difference));
  }
}

double HandWrittenFloor::run() {
  std::vector<FloorValue> rows;
  // A rehearsal, rolled back, fills SQLite's page cache with what the day
  // reads, so that the timed pass measures the statements and not the disk.
  file_.exec("begin immediate");
  for (const Step &step : steps_) {
    for (const Binding &binding : step.bindings) bind(step.statement, binding.index, binding.value);
    readRows(file_, step.statement, rows);
  }
  file_.exec("rollback");

  byForm_.clear();
  QElapsedTimer timer;
  timer.start();
  file_.exec("begin immediate");
  qint64 total = timer.nsecsElapsed();
  cpuNanoseconds_ = 0;
  for (const Step &step : steps_) {
    const long long cpuBefore = threadCpuNanoseconds();
    timer.restart();
    for (const Binding &binding : step.bindings) bind(step.statement, binding.index, binding.value);
    const int columns = readRows(file_, step.statement, rows);
    const qint64 nanoseconds = timer.nsecsElapsed();
    cpuNanoseconds_ += threadCpuNanoseconds() - cpuBefore;
    total += nanoseconds;
    byForm_[step.formText] += nanoseconds;
    if (step.engine->isQuery) {
      check(step, rows, columns);
    } else if (sqlite3_changes(file_.handle()) != step.engine->changed) {
      refuse(differenceIn(
          QStringLiteral("count of rows changed"), step.engine->sql, QString::fromUtf8(step.form->sql),
          QStringLiteral("%1 rows, the engine's %2").arg(sqlite3_changes(file_.handle())).arg(step.engine->changed)));
    }
  }
  timer.restart();
  file_.exec("commit");
  total += timer.nsecsElapsed();
  return static_cast<double>(total) / 1e9;
}

long long HandWrittenFloor::compareReportRows(db::Connection &engine, const QDate &day) const {
  const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
  const FloorValue dayValue = dateTimeValue(dayText);
  long long compared = 0;
  std::vector<FloorValue> rows;
  for (const char *table : kReportTables) {
    const QString engineSql = QStringLiteral("select * from %1 where idate>='%2'").arg(QLatin1String(table), dayText);
    const std::string floorSql = std::string("select * from ") + table + " where idate>=?1";
    Statement statement(file_.prepare(floorSql));
    bind(statement.handle, 1, dayValue);
    const int columns = readRows(file_, statement.handle, rows);
    // Neither the row ids nor the order in which an insert of many rows
    // writes them is the same in both files: the rows are compared in the
    // order of their values, without the id.
    const db::ResultSet engineRows = inValueOrder(engine.select(engineSql));
    const QString difference = firstDifference(engineRows, inValueOrder(rows, columns), columns, 1);
    if (!difference.isEmpty()) {
      refuse(differenceIn(QStringLiteral("report rows"), engineSql, QString::fromStdString(floorSql), difference));
    }
    compared += engineRows.rowCount();
  }
  return compared;
}

}  // namespace auditbench
