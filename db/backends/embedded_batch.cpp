#include "embedded_batch.h"

#include "db/backends/embedded_connection.h"
#include "db/backends/embedded_errors.h"
#include "db/core/error.h"
#include "db/core/field.h"
#include "db/translate/tokenizer.h"
#include "db/translate/writer.h"

namespace db::embedded {

using translate::BatchStatement;
using Kind = BatchStatement::Kind;

namespace {

// SQL Server's limit on batches that run batches (EXEC of EXEC ...).
constexpr int kMaxDepth = 32;

const std::string kRowCount = "@@rowcount";
const std::string kTransactionCount = "@@trancount";

translate::VariableType integerType() { return {"int", {}}; }

// The expression converted to the type, as a cast written in T-SQL. The
// type's name is quoted: one given to sp_executesql comes from a text built
// at run time.
std::string converted(const std::string &expression, const translate::VariableType &type) {
  std::string text = "cast((" + expression + ") as " + translate::SqlWriter::quoted(type.name);
  if (!type.args.empty()) {
    text += '(';
    for (size_t i = 0; i < type.args.size(); ++i) text += (i ? "," : "") + type.args[i];
    text += ')';
  }
  return text + ")";
}

// What a CATCH block reads of the error it caught (ERROR_NUMBER() and the
// others); NULL outside one.
const struct {
  const char *name;
  translate::VariableType type;
} kCaught[] = {
    {"@@error_number", {"int", {}}},   {"@@error_message", {"nvarchar", {"4000"}}},
    {"@@error_severity", {"int", {}}}, {"@@error_state", {"int", {}}},
    {"@@error_line", {"int", {}}},     {"@@error_procedure", {"nvarchar", {"128"}}},
};

}  // namespace

// A DECLARE met again (in a loop) keeps the value, as on SQL Server, where
// declaring is done once, when the batch is compiled.
void BatchRun::declare(const std::string &name, const translate::VariableType &type, const QVariant &value) {
  const std::string key = translate::lower(name);
  if (variables_.count(key)) return;
  variables_[key] = {type, value};
  types_[key] = type;
}

void BatchRun::run(const QString &batch) {
  if (depth_ > kMaxDepth) throw Error(QStringLiteral("Maximum stored procedure, function, trigger, or view nesting level exceeded (limit 32)."), batch);
  text_ = batch.toUtf8();
  variables_[kRowCount] = {integerType(), QVariant(qint64{0})};
  types_[kRowCount] = integerType();
  types_[kTransactionCount] = integerType();
  for (const auto &caught : kCaught) {
    variables_.try_emplace(caught.name, Slot{caught.type, QVariant()});
    types_[caught.name] = caught.type;
  }
  std::vector<std::string> given;  // sp_executesql's parameters
  for (const auto &[name, slot] : variables_) given.push_back(name);
  std::vector<BatchStatement> statements;
  try {
    statements = translate::splitBatch(std::string_view(text_.constData(), static_cast<size_t>(text_.size())),
                                       translate::Dialect::TSql, given);
  } catch (const translate::TranslateError &e) {
    // As on SQL Server, a batch that does not parse runs no statement at all.
    const Error error(QString::fromUtf8(e.what()), batch, Error::Kind::Statement, {e.line(), e.column()});
    if (!reader_.error) throw error;
    reader_.error(error);
    return;
  }
  try {
    sequence(statements);
  } catch (...) {
    dropTables();
    throw;
  }
  dropTables();
}

// A table variable's rows are held in a temporary table of the batch's own,
// which goes with the batch.
void BatchRun::declareTable(const BatchStatement::Variable &v) {
  const std::string key = translate::lower(v.name);
  if (variables_.count(key)) return;
  const std::string table = "#table_variable_" + std::to_string(++session_.tables);
  EmbeddedConnection::Outcome outcome;
  outcome.variables = &types_;
  connection_.run(QString::fromStdString("create table " + table + " " + v.value), {}, false, outcome);
  tables_.push_back(table);
  declare(v.name, {"table", {table}}, QVariant());
}

void BatchRun::dropTables() noexcept {
  for (const std::string &table : tables_) {
    if (!connection_.isOpen()) return;
    try {
      EmbeddedConnection::Outcome outcome;
      connection_.run(QString::fromStdString("drop table " + table), {}, false, outcome);
    } catch (const Error &) {
      // Rolled back with the transaction that made it: gone already.
    }
  }
  tables_.clear();
}

BatchRun::Flow BatchRun::sequence(const std::vector<BatchStatement> &statements) {
  for (const BatchStatement &s : statements) {
    Flow flow = Flow::Next;
    try {
      try {
        flow = statement(s);
      } catch (const PlacedError &) {
        throw;
      } catch (const Error &e) {
        throw placed(e, s);
      }
    } catch (const PlacedError &e) {
      if (e.connectionLost() || !reader_.error || tries_ > 0) throw;
      reader_.error(e);
    }
    // The engine ends a transaction itself on some errors, as SQL Server does.
    if (!connection_.inTransaction()) session_.transactions = 0;
    if (flow != Flow::Next) return flow;
  }
  return Flow::Next;
}

BatchRun::Flow BatchRun::statement(const BatchStatement &s) {
  switch (s.kind) {
    case Kind::Sql:
      sql(s);
      return Flow::Next;
    case Kind::BeginTransaction:
    case Kind::Commit:
    case Kind::Rollback:
      transaction(s.kind);
      setRowCount(0);
      return Flow::Next;
    case Kind::NoCountOn:
    case Kind::NoCountOff:
      session_.noCount = s.kind == Kind::NoCountOn;
      setRowCount(0);
      return Flow::Next;
    case Kind::SetOption:
      setRowCount(0);
      return Flow::Next;
    case Kind::Print: {
      const QVariant shown = value(s.operand);
      if (reader_.message) reader_.message(shown.isNull() ? QString() : Field(shown).asString());
      setRowCount(0);
      return Flow::Next;
    }
    case Kind::Use:
      // The connection opened one database file; naming it again is all USE can do.
      if (QString::fromStdString(s.operand).compare(connection_.settings().database, Qt::CaseInsensitive) != 0) {
        throw Error(QStringLiteral("Database '%1' cannot be used here: the connection works on the database it opened, '%2'.")
                        .arg(QString::fromStdString(s.operand), connection_.settings().database));
      }
      setRowCount(0);
      return Flow::Next;
    case Kind::Declare:
      for (const BatchStatement::Variable &v : s.variables) {
        if (v.type.name == "table") {
          declareTable(v);
          continue;
        }
        declare(v.name, v.type, QVariant());
        if (!v.value.empty()) assign(v.name, typed(v.value, v.type));
      }
      return Flow::Next;
    case Kind::Assign:
      assign(s.variables.front().name, typed(s.variables.front().value, slot(s.variables.front().name).type));
      setRowCount(1);
      return Flow::Next;
    case Kind::SelectAssign:
      selectAssign(s);
      return Flow::Next;
    case Kind::Execute:
      execute(s);
      return Flow::Next;
    default:
      return control(s);
  }
}

BatchRun::Flow BatchRun::control(const BatchStatement &s) {
  switch (s.kind) {
    case Kind::If:
      return sequence(holds(s.operand) ? s.body : s.otherwise);
    case Kind::While:
      while (holds(s.operand)) {
        const Flow flow = sequence(s.body);
        if (flow == Flow::Break) break;
        if (flow == Flow::Return) return flow;
      }
      return Flow::Next;
    case Kind::Block:
      return sequence(s.body);
    case Kind::TryCatch:
      return tryCatch(s);
    case Kind::Break:
      return Flow::Break;
    case Kind::Continue:
      return Flow::Continue;
    case Kind::Return:
      return Flow::Return;
    default:
      return Flow::Next;
  }
}

// An error in the TRY block, or in a batch it runs, goes to the CATCH block
// instead of the client; the connection lost goes on to the client.
BatchRun::Flow BatchRun::tryCatch(const BatchStatement &s) {
  ++tries_;
  try {
    const Flow flow = sequence(s.body);
    --tries_;
    return flow;
  } catch (const PlacedError &e) {
    --tries_;
    const ServerError known = serverErrorOf(e.message());
    // A name that resolves to nothing is found when the statement is compiled,
    // which SQL Server's CATCH of the same batch does not see.
    const bool unresolved = (known.number == 207 || known.number == 208) && e.depth == depth_;
    if (e.connectionLost() || unresolved) throw;
    std::map<std::string, QVariant> outer;
    for (const auto &caught : kCaught) outer[caught.name] = variables_[caught.name].value;
    variables_["@@error_number"].value = known.number ? QVariant(known.number) : QVariant();
    variables_["@@error_message"].value = e.message();
    variables_["@@error_severity"].value = known.severity;
    variables_["@@error_state"].value = 1;
    variables_["@@error_line"].value = e.position().line;
    variables_["@@error_procedure"].value = QVariant();
    // A CATCH block within this one reads its own error; after it, this one's again.
    struct Restore {
      BatchRun &run;
      std::map<std::string, QVariant> &values;
      ~Restore() {
        for (auto &[name, value] : values) run.variables_[name].value = value;
      }
    } restore{*this, outer};
    return sequence(s.otherwise);
  }
}

void BatchRun::sql(const BatchStatement &s) {
  const QString text = textOf(s);
  qint64 rows = 0;
  Connection::RowReader counted;
  if (reader_.rows.columns) counted.columns = reader_.rows.columns;
  counted.row = [&](const std::vector<QVariant> &row) {
    ++rows;
    if (reader_.rows.row) reader_.rows.row(row);
  };
  EmbeddedConnection::Outcome outcome;
  outcome.reader = &counted;
  outcome.variables = &types_;
  const Params bound = parameters();
  connection_.run(text, bound, true, outcome);
  if (outcome.gaveRows) {
    if (reader_.resultEnd) reader_.resultEnd();
    setRowCount(rows);
  } else {
    setRowCount(outcome.changes);
    if (outcome.countsRows && !session_.noCount && reader_.affected) reader_.affected(outcome.changes);
  }
}

// SELECT @a = x, @b = y FROM ...: each value converted to its variable's
// type in the query; the last row's values stay, and no row leaves the
// variables as they were.
void BatchRun::selectAssign(const BatchStatement &s) {
  std::string query;
  size_t at = 0;
  for (const BatchStatement::Variable &v : s.variables) {
    const translate::VariableType &type = slot(v.name).type;
    query += s.operand.substr(at, v.begin - at);
    query += converted(v.value, type);
    at = v.end;
  }
  query += s.operand.substr(at);
  std::vector<QVariant> last;
  qint64 rows = 0;
  Connection::RowReader reader;
  reader.columns = [](const std::vector<Column> &) {};
  reader.row = [&](const std::vector<QVariant> &row) {
    last = row;
    ++rows;
  };
  this->query(QString::fromStdString(query), reader);
  for (size_t i = 0; rows > 0 && i < s.variables.size(); ++i) assign(s.variables[i].name, last[i]);
  setRowCount(rows);
}

void BatchRun::transaction(Kind kind) {
  switch (kind) {
    case Kind::BeginTransaction:
      if (session_.transactions == 0) connection_.beginTransaction();
      ++session_.transactions;
      return;
    case Kind::Commit:
      if (session_.transactions == 0) throw Error(QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
      if (--session_.transactions == 0) connection_.commit();
      return;
    default:
      if (session_.transactions == 0) throw Error(QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
      session_.transactions = 0;
      connection_.rollback();
      return;
  }
}

// The text runs as a batch of its own: it sees none of this batch's
// variables but the parameters sp_executesql declares for it, and runs under
// the same translation as every statement.
void BatchRun::execute(const BatchStatement &s) {
  const QVariant text = value(s.operand);
  BatchRun inner(connection_, session_, reader_, depth_ + 1);
  inner.tries_ = tries_;
  if (!s.parameters.empty()) {
    const QVariant definitions = value(s.parameters);
    const QByteArray declaration = "declare " + Field(definitions).asString().toUtf8();
    std::vector<BatchStatement> declared;
    try {
      declared = translate::splitBatch(std::string_view(declaration.constData(), static_cast<size_t>(declaration.size())),
                                       translate::Dialect::TSql);
    } catch (const translate::TranslateError &e) {
      throw Error(QStringLiteral("The parameters of sp_executesql: %1").arg(QString::fromUtf8(e.what())));
    }
    if (declared.size() != 1 || declared.front().kind != Kind::Declare) {
      throw Error(QStringLiteral("The parameters of sp_executesql must be declarations of variables."));
    }
    const std::vector<BatchStatement::Variable> &parameters = declared.front().variables;
    for (size_t i = 0; i < parameters.size(); ++i) {
      const BatchStatement::Variable &p = parameters[i];
      const std::string key = translate::lower(p.name);
      const BatchStatement::Variable *argument = nullptr;
      for (size_t a = 0; a < s.variables.size(); ++a) {
        const bool named = !s.variables[a].name.empty();
        if (named ? translate::lower(s.variables[a].name) == key : a == i) argument = &s.variables[a];
      }
      if (!argument) {
        throw Error(QStringLiteral("The parameterized query expects the parameter '%1', which was not supplied.").arg(QString::fromStdString(p.name)));
      }
      inner.declare(p.name, p.type, typed(argument->value, p.type));
    }
  }
  if (text.isNull()) return;
  inner.run(Field(text).asString());
}

void BatchRun::query(const QString &sql, const Connection::RowReader &rows) {
  EmbeddedConnection::Outcome outcome;
  outcome.reader = &rows;
  outcome.variables = &types_;
  connection_.run(sql, parameters(), true, outcome);
}

QVariant BatchRun::value(const std::string &expression) {
  QVariant result;
  Connection::RowReader reader;
  reader.columns = [](const std::vector<Column> &) {};
  reader.row = [&](const std::vector<QVariant> &row) { result = row.front(); };
  query(QString::fromStdString("select " + expression), reader);
  return result;
}

// The value converted as SQL Server converts what is stored into a variable of the type.
QVariant BatchRun::typed(const std::string &expression, const translate::VariableType &type) {
  return value(converted(expression, type));
}

// A condition that is unknown (NULL) does not hold, as in SQL Server.
bool BatchRun::holds(const std::string &condition) {
  return value("case when " + condition + " then 1 else 0 end").toLongLong() == 1;
}

void BatchRun::assign(const std::string &name, const QVariant &value) {
  const auto found = variables_.find(translate::lower(name));
  if (found == variables_.end()) slot(name);  // throws
  found->second.value = value;
}

const BatchRun::Slot &BatchRun::slot(const std::string &name) const {
  const auto found = variables_.find(translate::lower(name));
  if (found == variables_.end() || name.rfind("@@", 0) == 0) {
    throw Error(QStringLiteral("Must declare the scalar variable \"%1\".").arg(QString::fromStdString(name)));
  }
  return found->second;
}

void BatchRun::setRowCount(qint64 rows) { variables_[kRowCount].value = QVariant(rows); }

Params BatchRun::parameters() const {
  Params bound;
  for (const auto &[name, slot] : variables_) {
    bound.emplace_back(QString::fromStdString(translate::variableParameter(name)), slot.value);
  }
  bound.emplace_back(QString::fromStdString(translate::variableParameter(kTransactionCount)),
                     QVariant(qint64{session_.transactions}));
  return bound;
}

QString BatchRun::textOf(const BatchStatement &s) const {
  return QString::fromUtf8(text_.mid(static_cast<qsizetype>(s.begin), static_cast<qsizetype>(s.end - s.begin)));
}

int BatchRun::lineOf(size_t offset) const {
  return 1 + static_cast<int>(QByteArrayView(text_).first(static_cast<qsizetype>(offset)).count('\n'));
}

BatchRun::PlacedError BatchRun::placed(const Error &e, const BatchStatement &s) const {
  // An error of a statement run as written has its place in that text; any
  // other is placed at the statement.
  const bool ownText = s.kind == Kind::Sql && e.position().line > 0;
  const int line = ownText ? lineOf(s.begin) + e.position().line - 1 : s.line;
  return PlacedError(Error(e.message(), e.sql().isEmpty() ? textOf(s) : e.sql(), e.kind(), {line, ownText ? e.position().column : 0}),
                     depth_);
}

}  // namespace db::embedded
