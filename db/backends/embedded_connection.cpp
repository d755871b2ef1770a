#include "embedded_connection.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QtDebug>

#include "db/backends/database_file.h"
#include "db/backends/embedded_batch.h"
#include "db/backends/embedded_catalog.h"
#include "db/backends/embedded_collation_version.h"
#include "db/backends/embedded_errors.h"
#include "db/backends/embedded_information_schema.h"
#include "db/backends/embedded_schema.h"
#include "db/backends/literal_binding.h"
#include "db/backends/logins.h"
#include "db/core/error.h"
#include "db/embedded/datetimetext.h"
#include "db/embedded/runtime.h"
#include "db/translate/translate.h"
#include "db/translate/writer.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"

#include <algorithm>
#include <string>

#include <unistd.h>

namespace db {
namespace {

const QString kTruncated = QStringLiteral("String or binary data would be truncated.");

ColumnKind kindOfDeclaredType(const char *declared) {
  if (!declared) return ColumnKind::Other;
  const QString type = QString::fromLatin1(declared).toUpper();
  if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME"))) return ColumnKind::DateTime;
  if (type.contains(QLatin1String("MONEY")) || type.startsWith(QLatin1String("DECIMAL")) ||
      type.startsWith(QLatin1String("NUMERIC"))) {
    return ColumnKind::Money;
  }
  if (type.contains(QLatin1String("INT")) || type == QLatin1String("BIT") || type == QLatin1String("COUNTER")) {
    return ColumnKind::Integer;
  }
  if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT"))) return ColumnKind::Text;
  if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB"))) {
    return ColumnKind::Float;
  }
  return ColumnKind::Other;
}

// The same reading packed into one number, to find it among those made
// before: each field has room for more than its largest value.
uint64_t packed(const embedded::SqlDateTime &v) {
  auto field = [](uint64_t packedSoFar, int value, int bits) {
    return packedSoFar << bits | (static_cast<uint64_t>(value) & ((uint64_t{1} << bits) - 1));
  };
  uint64_t key = static_cast<uint64_t>(v.year) & 0x3FFF;
  key = field(key, v.month, 4);
  key = field(key, v.day, 5);
  key = field(key, v.hour, 5);
  key = field(key, v.minute, 6);
  key = field(key, v.second, 6);
  return field(key, v.millisecond, 10);
}

QVariant readValue(sqlite3_stmt *statement, int column, ColumnKind kind, std::unordered_map<uint64_t, QDateTime> &dateTimes) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return QVariant();
    case SQLITE_INTEGER:
      return QVariant(static_cast<qint64>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                 sqlite3_column_bytes(statement, column)));
    default: {
      const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
      const int length = sqlite3_column_bytes(statement, column);
      if (kind == ColumnKind::DateTime) {
        if (auto when = embedded::parseDateTimeText(std::string_view(text, static_cast<size_t>(length)))) {
          // A local date-time takes a look at the system's time zone rules to
          // be made; the days and times of a night audit come back many times.
          if (dateTimes.size() >= 8192) dateTimes.clear();
          auto [found, made] = dateTimes.try_emplace(packed(*when));
          if (made) found->second = embedded::toQDateTime(*when);
          return QVariant(found->second);
        }
      }
      return QVariant(QString::fromUtf8(text, length));
    }
  }
}

std::vector<Column> columnsOf(sqlite3_stmt *statement) {
  std::vector<Column> columns;
  for (int c = 0; c < sqlite3_column_count(statement); ++c) {
    columns.push_back({QString::fromUtf8(sqlite3_column_name(statement, c)),
                       kindOfDeclaredType(sqlite3_column_decltype(statement, c))});
  }
  return columns;
}

int bindValue(sqlite3_stmt *statement, int index, const QVariant &value) {
  if (value.isNull() || !value.isValid()) return sqlite3_bind_null(statement, index);
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDateTime:
      return sqlite3_bind_text(statement, index, embedded::formatSqlDateTime(value.toDateTime()).toUtf8().constData(), -1,
                               SQLITE_TRANSIENT);
    case QMetaType::QDate:
      return sqlite3_bind_text(statement, index,
                               embedded::formatSqlDateTime(value.toDate().startOfDay()).toUtf8().constData(), -1,
                               SQLITE_TRANSIENT);
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
      // With its length: a text holding a NUL is bound whole, not cut there.
      const QByteArray text = value.toString().toUtf8();
      return sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

// A kept statement is reset for its next use; any other is finalized. A
// connection dropped on a lost file has finalized its kept statements itself.
struct StatementGuard {
  sqlite3 *const &connection;
  sqlite3_stmt *statement = nullptr;
  bool kept = false;
  ~StatementGuard() {
    if (!kept) {
      sqlite3_finalize(statement);
    } else if (statement && connection) {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
  }
};

// WAL lets the front desk's readers and the audit's writer pass each other.
// A night audit reads the same report and front-desk pages many times over:
// 32 MiB of page cache instead of SQLite's 2 MiB keeps them in memory. The
// file is read through the cache alone, not a memory map: a mapped page stays
// in the process's memory once touched, so a year of history read by one
// audit would hold the whole file (a gigabyte at 2000 rooms), and reading
// through the map was no faster.
int setConnectionPragmas(sqlite3 *handle) {
  return sqlite3_exec(handle,
                      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32768; "
                      "PRAGMA mmap_size=0; select count(*) from sqlite_master;",
                      nullptr, nullptr, nullptr);
}

// More distinct statements than an audit day has; past this they are prepared afresh.
constexpr size_t kMaxPrepared = 1000;

}  // namespace

EmbeddedConnection::EmbeddedConnection(ConnectionSettings settings) : Connection(std::move(settings)) {}

EmbeddedConnection::~EmbeddedConnection() { close(); }

QString EmbeddedConnection::folderOf(const QString &server) {
  QString folder = server.mid(QStringLiteral("sqlite:").size());
  if (QDir::isRelativePath(folder)) folder = platform::programFolder() + folder;
  return QDir::cleanPath(folder);
}

QString EmbeddedConnection::databaseFile(const QString &name) const {
  return folderOf(settings().server) + QLatin1Char('/') + name + QStringLiteral(".db");
}

// A folder of databases may hold "logins.ini", section "Logins", one line per
// login: the user name and the hash of its password. Without the file every
// login is accepted.
void EmbeddedConnection::checkLogin() const {
  const QString file = folderOf(settings().server) + QStringLiteral("/logins.ini");
  if (!QFileInfo::exists(file)) return;
  const QString stored = platform::IniFile(file).readString(QStringLiteral("Logins"), settings().user, QString());
  const LoginCheck check = checkLoginEntry(stored, settings().password);
  if (check == LoginCheck::Refused) throw Error(QStringLiteral("Login failed for user '%1'.").arg(settings().user));
  if (check == LoginCheck::AcceptedOldForm) {
    // Once per process and login, so that a program that connects often does not fill its log.
    static QSet<QString> told;
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const QString key = file + QLatin1Char('\n') + settings().user.toLower();
    if (!told.contains(key)) {
      told.insert(key);
      qWarning().noquote() << QStringLiteral(
                                  "%1: the password of login '%2' is stored as an unsalted SHA-256 digest; "
                                  "renew the entry with a yescrypt hash (mkpasswd -m yescrypt)")
                                  .arg(file, settings().user);
    }
  }
}

// A missing file is named before the login is checked: a misspelled database
// name or an absent folder is the likelier fault, and the folder of the files
// is no secret to whoever reads its logins.
void EmbeddedConnection::openConnection() {
  close();
  const QString name = settings().database;
  if (!embedded::isDatabaseName(name)) {
    throw Error(QStringLiteral("Cannot open database \"%1\": not a database name").arg(name));
  }
  const QString file = databaseFile(name);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  const bool exists = QFileInfo::exists(file);
  if (!exists && !settings().createIfMissing) {
    throw Error(QStringLiteral("Cannot open database \"%1\" requested by the login: there is no file %2")
                    .arg(name, file));
  }
  checkLogin();
  if (!exists) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    flags |= SQLITE_OPEN_CREATE;
  }
  sqlite3 *handle = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, flags, nullptr) != SQLITE_OK) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_close(handle);
    throw Error(QStringLiteral("Cannot open database \"%1\": %2").arg(name, message));
  }
  // Checked through the connection's own file, before anything reads or writes it.
  if (exists) {
    if (const QString why = embedded::notADatabase(handle, file); !why.isEmpty()) {
      sqlite3_close(handle);
      throw Error(QStringLiteral("Cannot open database \"%1\": %2").arg(name, why));
    }
  }
  sqlite3_busy_timeout(handle, settings().commandTimeoutSeconds * 1000);
  // SQLite's Bloom filter in front of a join's automatic index hashes a text's
  // bytes, so it drops rows that the TSQL collation would find equal ('ab' and
  // 'AB  '). The filter is only a speed-up: it goes.
  constexpr int kBloomFilter = 0x00080000;
  sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, handle, kBloomFilter);
  sqlite3_extended_result_codes(handle, 1);
  // SQLite takes a double-quoted name that is no column for a text, so a
  // misspelt [column] would be stored as its own name. The translator writes
  // every text in single quotes (Jet's "text" too): a name must be a column.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  if (embedded::registerRuntime(handle) != SQLITE_OK || embedded::createInformationSchema(handle, name) != SQLITE_OK ||
      setConnectionPragmas(handle) != SQLITE_OK) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_close(handle);
    throw Error(QStringLiteral("Cannot open database \"%1\": %2").arg(name, message));
  }
  embedded::bringIndexesToCollationVersion(handle, name, settings().commandTimeoutSeconds * 1000);
  analyseWhereStatisticsLack(handle);
  handle_ = handle;
  catalog_ = std::make_unique<embedded::EmbeddedCatalog>(handle);
  file_ = file;
  encodedFile_ = QFile::encodeName(file);
  databaseName_ = name.toStdString();
}

namespace {

// The tables with rows that have an index the statistics do not describe:
// never analysed, or analysed while empty. All of them when the database has
// no statistics at all.
std::vector<std::string> tablesLackingStatistics(sqlite3 *handle) {
  std::vector<std::string> lacking;
  sqlite3_stmt *unanalysed = nullptr;
  const bool haveStatistics =
      sqlite3_prepare_v2(handle,
                         "select distinct tbl_name from sqlite_master where type='index' and name not in "
                         "(select idx from sqlite_stat1 where idx is not null)",
                         -1, &unanalysed, nullptr) == SQLITE_OK;
  if (!haveStatistics) {
    sqlite3_finalize(unanalysed);
    sqlite3_prepare_v2(handle, "select distinct tbl_name from sqlite_master where type='index'", -1, &unanalysed,
                       nullptr);
  }
  while (sqlite3_step(unanalysed) == SQLITE_ROW) {
    std::string table(reinterpret_cast<const char *>(sqlite3_column_text(unanalysed, 0)));
    sqlite3_stmt *anyRow = nullptr;
    const std::string sql = "select 1 from " + translate::SqlWriter::quoted(table) + " limit 1";
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &anyRow, nullptr) == SQLITE_OK &&
        sqlite3_step(anyRow) == SQLITE_ROW) {
      lacking.push_back(std::move(table));
    }
    sqlite3_finalize(anyRow);
  }
  sqlite3_finalize(unanalysed);
  return lacking;
}

}  // namespace

// Without statistics the query planner guesses how well each index narrows a
// read, and for a join over the front desk's history it can guess a pass over
// every stay ever made. Each table that has rows but no statistics for some
// index (a new database, one filled by a tool, a table given a new index) is
// analysed, alone: the rest of the file is not read. A whole pass, not a
// sample of each index's first entries: a sample takes a column of few values
// for a selective one (a year of rent lines under one item code looked like
// 400 rows, and a shift's rent lines were read through that code). Statistics
// that age are refreshed on closing. Only a speed-up: when another connection
// is writing, the step is skipped rather than waited for.
void EmbeddedConnection::analyseWhereStatisticsLack(sqlite3 *handle) {
  const std::vector<std::string> tables = tablesLackingStatistics(handle);
  if (tables.empty()) return;
  sqlite3_busy_timeout(handle, 0);
  for (const std::string &table : tables) {
    const std::string sql = "ANALYZE " + translate::SqlWriter::quoted(table);
    if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) break;
  }
  sqlite3_busy_timeout(handle, settings().commandTimeoutSeconds * 1000);
}

void EmbeddedConnection::dropPrepared() {
  for (auto &[text, statement] : prepared_) sqlite3_finalize(statement);
  prepared_.clear();
  keptColumns_.clear();
}

// The columns of a kept statement are read once: its declared types take
// some text work per column, and a statement of the form "select *" runs
// hundreds of times a day. SQLite counts how often it had to prepare the
// statement anew for a changed schema; only then may the columns differ.
std::vector<Column> EmbeddedConnection::columnsOfKept(sqlite3_stmt *statement) {
  const int prepared = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
  KeptColumns &kept = keptColumns_[statement];
  if (kept.preparedCount != prepared || kept.columns.empty()) {
    kept.columns = columnsOf(statement);
    kept.preparedCount = prepared;
  }
  return kept.columns;
}

void EmbeddedConnection::close() {
  // Statistics of the tables this connection read, for the query planner of
  // the next one: with them it drives a join from the index that narrows it
  // most. Only a speed-up: a busy or read-only file keeps the old ones.
  if (handle_ && !inTransaction()) {
    sqlite3_busy_timeout(handle_, 0);
    sqlite3_exec(handle_, "PRAGMA optimize;", nullptr, nullptr, nullptr);
  }
  drop();
}

void EmbeddedConnection::drop() {
  if (!handle_) return;
  dropPrepared();
  forms_.clear();
  dateTimes_.clear();
  identityInsertTable_.clear();  // a session's setting
  catalog_.reset();
  batchSession_.reset();
  sqlite3_close_v2(handle_);
  handle_ = nullptr;
}

bool EmbeddedConnection::inTransaction() const { return handle_ && !sqlite3_get_autocommit(handle_); }

void EmbeddedConnection::requireOpen(const QString &sql) {
  if (!handle_) throw Error(QStringLiteral("Connection is closed"), sql);
  // Work done inside a transaction is only kept by its COMMIT, which looks for
  // the file itself: the statements before it spare the system call.
  if (!inTransaction()) requireFile(sql);
}

void EmbeddedConnection::requireFile(const QString &sql) {
  // The database file is the server: when it has gone, so has the connection.
  if (::access(encodedFile_.constData(), F_OK) != 0) {
    drop();
    throw Error(QStringLiteral("Communication link failure: the database \"%1\" is no longer reachable")
                    .arg(settings().database),
                sql, Error::Kind::ConnectionLost);
  }
}

void EmbeddedConnection::fail(const QString &sql) {
  const int code = sqlite3_extended_errcode(handle_);
  QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
  if ((code & 0xff) == SQLITE_BUSY) {
    message = QStringLiteral("%1: another connection held the database's write lock through the whole busy wait of %2 s")
                  .arg(message)
                  .arg(settings().commandTimeoutSeconds);
  }
  if (code == SQLITE_CONSTRAINT_CHECK && message.contains(QLatin1String("t_fits"))) message = kTruncated;
  message = embedded::inServerWords(handle_, code, message);
  const bool lost = (code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
  if (lost) drop();
  throw Error(message, sql, lost ? Error::Kind::ConnectionLost : Error::Kind::Statement);
}

sqlite3_stmt *EmbeddedConnection::prepare(const std::string &sql, bool keep, const QString &original) {
  if (keep) {
    if (auto found = prepared_.find(sql); found != prepared_.end()) return found->second;
  }
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(handle_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    fail(original);
  }
  if (keep && statement) {
    if (prepared_.size() >= kMaxPrepared) dropPrepared();
    prepared_.emplace(sql, statement);
  }
  return statement;
}

void EmbeddedConnection::runNative(const std::string &sql, const Params &params, const translate::FormTranslation &form,
                                   Outcome *outcome, bool wantRows, const QString &original) {
  StatementGuard guard{handle_};
  guard.kept = form.reusable;
  guard.statement = prepare(sql, form.reusable, original);
  if (!guard.statement) return;
  for (const translate::BoundLiteral &literal : form.literals) {
    if (embedded::bindLiteral(guard.statement, literal) != SQLITE_OK) fail(original);
  }
  for (const auto &[name, value] : params) {
    const int index = sqlite3_bind_parameter_index(guard.statement, (QLatin1Char(':') + name).toUtf8().constData());
    if (index > 0 && bindValue(guard.statement, index, value) != SQLITE_OK) fail(original);
  }
  const sqlite3_int64 changesBefore = sqlite3_total_changes64(handle_);
  std::vector<Column> columns;
  std::vector<std::vector<QVariant>> rows;
  const RowReader *reader = wantRows ? outcome->reader : nullptr;
  for (bool first = true;; first = false) {
    const int rc = sqlite3_step(guard.statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(original);
    // A kept statement is prepared anew inside its first step when the schema
    // has changed since: only then do its columns say what "*" stands for now.
    if (first && wantRows) {
      columns = guard.kept ? columnsOfKept(guard.statement) : columnsOf(guard.statement);
      const std::vector<int> &scales = form.translation->decimalScales;
      if (scales.size() == columns.size()) {
        for (size_t c = 0; c < columns.size(); ++c) columns[c].scale = scales[c];
      }
      if (reader) reader->columns(columns);
    }
    if (rc == SQLITE_DONE) break;
    if (!wantRows) continue;
    std::vector<QVariant> row;
    row.reserve(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) row.push_back(readValue(guard.statement, static_cast<int>(c), columns[c].kind, dateTimes_));
    if (reader) {
      reader->row(row);
    } else {
      rows.push_back(std::move(row));
    }
  }
  if (wantRows && !reader) outcome->rows = ResultSet(std::move(columns), std::move(rows));
  // Rows this statement changed: sqlite3_changes keeps the count of the last
  // insert, update or delete, whatever ran after it.
  outcome->changes += static_cast<int>(sqlite3_total_changes64(handle_) - changesBefore);
}

void EmbeddedConnection::run(const QString &sql, const Params &params, bool wantRows, Outcome &outcome) {
  requireOpen(sql);
  translate::FormTranslation form;
  catalog_->refresh();
  if (catalog_->generation() != formsGeneration_) {
    forms_.clear();
    formsGeneration_ = catalog_->generation();
  }
  const translate::Dialect language = dialect() == Dialect::Jet ? translate::Dialect::Jet : translate::Dialect::TSql;
  try {
    if (outcome.variables) {
      // What a variable stands for differs from one batch to the next: such a form is not kept.
      form.translation = std::make_shared<const translate::Translation>(translate::translate(
          sql.toStdString(), language, translate::Context{catalog_.get(), true, databaseName_, outcome.variables}));
    } else {
      form = forms_.translate(sql.toStdString(), language, translate::Context{catalog_.get(), true, databaseName_});
    }
  } catch (const translate::TranslateError &e) {
    throw Error(QString::fromUtf8(e.what()), sql, Error::Kind::Statement, {e.line(), e.column()});
  }
  const translate::Translation &translation = *form.translation;
  if (const auto *backup = std::get_if<translate::BackupDatabase>(&translation.action)) {
    if (inTransaction()) throw Error(QStringLiteral("Cannot perform a backup or restore operation within a transaction."), sql);
    embedded::backupDatabase(handle_, *this, *backup, sql);
    return;
  }
  if (const auto *attach = std::get_if<translate::AttachDatabase>(&translation.action)) {
    if (inTransaction()) throw Error(QStringLiteral("CREATE DATABASE statement not allowed within multi-statement transaction."), sql);
    embedded::attachDatabase(*this, *attach, sql);
    return;
  }
  if (const auto *alter = std::get_if<translate::AlterColumn>(&translation.action)) {
    catalog_->forget();
    embedded::alterColumn(handle_, *alter, sql);
    return;
  }
  if (const auto *set = std::get_if<translate::IdentityInsert>(&translation.action)) {
    setIdentityInsert(*set, sql);
    return;
  }
  if (const QString given = QString::fromStdString(translation.givesIdentityOf);
      !given.isEmpty() && given.compare(identityInsertTable_, Qt::CaseInsensitive) != 0) {
    throw Error(QStringLiteral("Cannot insert explicit value for identity column in table '%1' when IDENTITY_INSERT is set to OFF.")
                    .arg(given),
                sql);
  }
  if (translation.changesSchema) catalog_->forget();
  if (outcome.variables) wantRows = wantRows && translation.returnsRows;
  outcome.gaveRows = wantRows;
  outcome.countsRows = translation.countsRows;
  const size_t count = translation.statements.size();
  if (count < 2) {
    if (count == 1) runNative(translation.statements.front(), params, form, &outcome, wantRows, sql);
    return;
  }
  // One statement of the caller's is one unit: "add a, b" adds both columns or neither.
  if (sqlite3_exec(handle_, "SAVEPOINT one_statement", nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  try {
    for (size_t i = 0; i < count; ++i) {
      if (i == translation.countedFrom) outcome.changes = 0;  // rows the translation notes for itself are none of the caller's
      runNative(translation.statements[i], params, form, &outcome, wantRows && i + 1 == count, sql);
    }
    if (sqlite3_exec(handle_, "RELEASE one_statement", nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  } catch (...) {
    if (handle_) sqlite3_exec(handle_, "ROLLBACK TO one_statement; RELEASE one_statement", nullptr, nullptr, nullptr);
    throw;
  }
}

// SQL Server lets one table of a session at a time take given identity values.
void EmbeddedConnection::setIdentityInsert(const translate::IdentityInsert &set, const QString &sql) {
  const QString table = QString::fromStdString(set.table);
  const auto *columns = catalog_->columns({}, set.table);
  if (!columns) {
    throw Error(QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not have permissions.")
                    .arg(table),
                sql);
  }
  const bool hasIdentity = std::any_of(columns->begin(), columns->end(),
                                                  [](const translate::Catalog::Column &c) { return c.identity; });
  if (!hasIdentity) {
    throw Error(QStringLiteral("Table '%1' does not have the identity property. Cannot perform SET operation.").arg(table), sql);
  }
  if (!set.on) {
    if (table.compare(identityInsertTable_, Qt::CaseInsensitive) == 0) identityInsertTable_.clear();
    return;
  }
  if (!identityInsertTable_.isEmpty() && table.compare(identityInsertTable_, Qt::CaseInsensitive) != 0) {
    throw Error(QStringLiteral("IDENTITY_INSERT is already ON for table '%1'. Cannot perform SET operation for table '%2'.")
                    .arg(identityInsertTable_, table),
                sql);
  }
  identityInsertTable_ = table;
}

int EmbeddedConnection::execute(const QString &sql, const Params &params) {
  QElapsedTimer timer;
  timer.start();
  Outcome outcome;
  run(sql, params, false, outcome);
  observe(sql, params, timer.nsecsElapsed());
  return outcome.changes;
}

ResultSet EmbeddedConnection::select(const QString &sql, const Params &params) {
  QElapsedTimer timer;
  timer.start();
  Outcome outcome;
  run(sql, params, true, outcome);
  observe(sql, params, timer.nsecsElapsed());
  return std::move(outcome.rows);
}

void EmbeddedConnection::selectEach(const QString &sql, const RowReader &reader, const Params &params) {
  QElapsedTimer timer;
  timer.start();
  Outcome outcome;
  outcome.reader = &reader;
  run(sql, params, true, outcome);
  observe(sql, params, timer.nsecsElapsed());
}

void EmbeddedConnection::runBatch(const QString &sql, const BatchReader &reader) {
  // Access runs one statement at a time.
  if (dialect() == Dialect::Jet) {
    Connection::runBatch(sql, reader);
    return;
  }
  QElapsedTimer timer;
  timer.start();
  requireOpen(sql);
  if (!batchSession_) batchSession_ = std::make_unique<embedded::BatchSession>();
  if (!inTransaction()) batchSession_->transactions = 0;
  embedded::BatchRun(*this, *batchSession_, reader).run(sql);
  observe(sql, {}, timer.nsecsElapsed());
}

void EmbeddedConnection::beginTransaction() {
  requireOpen(QStringLiteral("begin transaction"));
  if (inTransaction()) throw Error(QStringLiteral("A transaction is already open on this connection"));
  // The machine's time zone may have been set otherwise since they were made.
  dateTimes_.clear();
  if (sqlite3_exec(handle_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail(QStringLiteral("begin transaction"));
}

void EmbeddedConnection::commit() {
  requireOpen(QStringLiteral("commit"));
  // Never report as kept what went into a file no one can open any more.
  if (inTransaction()) requireFile(QStringLiteral("commit"));
  if (sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(QStringLiteral("commit"));
}

void EmbeddedConnection::rollback() {
  if (!handle_) return;
  if (inTransaction() && sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
    fail(QStringLiteral("rollback"));
  }
  // Tables made or changed in the transaction are gone (SQLite may have rolled
  // it back itself on an error), and the schema's version number is back to
  // one that another connection's next change will reach again: what was read
  // of the schema cannot be told stale by it.
  catalog_->forget();
}

}  // namespace db
