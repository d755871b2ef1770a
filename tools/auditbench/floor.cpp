#include "tools/auditbench/floor.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "db/backends/embedded_catalog.h"
#include "db/backends/literal_binding.h"
#include "db/embedded/runtime.h"
#include "db/translate/statement_form.h"

namespace auditbench {
namespace {

struct Database {
  sqlite3 *handle = nullptr;
  explicit Database(const QString &file) {
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        db::embedded::registerRuntime(handle) != SQLITE_OK ||
        sqlite3_exec(handle, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32768;", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open " + file.toStdString() + ": " + sqlite3_errmsg(handle));
    }
  }
  ~Database() { sqlite3_close_v2(handle); }
  void exec(const char *sql) const {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(handle));
    }
  }
};

// One SQLite statement of the day, ready to bind.
struct Step {
  std::string sql;
  std::vector<db::translate::BoundLiteral> literals;
  std::vector<std::pair<std::string, QVariant>> named;
};

std::vector<Step> stepsOf(sqlite3 *handle, const std::vector<Recorded> &statements) {
  db::embedded::EmbeddedCatalog catalog(handle);
  db::translate::FormCache forms;
  std::vector<Step> steps;
  for (const Recorded &r : statements) {
    const db::translate::FormTranslation form =
        forms.translate(r.sql.toStdString(), db::translate::Dialect::TSql, db::translate::Context{&catalog, true});
    if (form.translation->action.index() != 0) throw std::runtime_error("not a statement of rows: " + r.sql.toStdString());
    for (const std::string &sql : form.translation->statements) {
      Step step{sql, form.literals, {}};
      for (const auto &[name, value] : r.params) step.named.emplace_back(":" + name.toStdString(), value);
      steps.push_back(std::move(step));
    }
  }
  return steps;
}

void bind(sqlite3_stmt *statement, const Step &step) {
  for (const auto &literal : step.literals) db::embedded::bindLiteral(statement, literal);
  for (const auto &[name, value] : step.named) {
    const int index = sqlite3_bind_parameter_index(statement, name.c_str());
    if (index == 0) continue;
    if (value.isNull()) {
      sqlite3_bind_null(statement, index);
    } else {
      sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
  }
}

}  // namespace

double runFloor(const QString &file, const std::vector<Recorded> &statements) {
  Database database(file);
  const std::vector<Step> steps = stepsOf(database.handle, statements);
  std::map<std::string, sqlite3_stmt *> prepared;
  QElapsedTimer timer;
  timer.start();
  database.exec("BEGIN IMMEDIATE");
  for (const Step &step : steps) {
    sqlite3_stmt *&statement = prepared[step.sql];
    if (!statement && sqlite3_prepare_v2(database.handle, step.sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(step.sql + ": " + sqlite3_errmsg(database.handle));
    }
    bind(statement, step);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_TEXT) sqlite3_column_text(statement, c);
      }
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(step.sql + ": " + sqlite3_errmsg(database.handle));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  database.exec("COMMIT");
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  for (auto &[sql, statement] : prepared) sqlite3_finalize(statement);
  return seconds;
}

QString compareReportRows(const QString &fileA, const QString &fileB, const QString &day, long long &rows) {
  Database a(fileA), b(fileB);
  rows = 0;
  for (const char *table : {"Rep_KF_YY", "Rep_KF_FK", "Rep_KF_YYSR", "Rep_KF_FWFX"}) {
    const std::string sql = std::string("select * from ") + table + " where idate>=?1 order by id";
    sqlite3_stmt *sa = nullptr, *sb = nullptr;
    sqlite3_prepare_v2(a.handle, sql.c_str(), -1, &sa, nullptr);
    sqlite3_prepare_v2(b.handle, sql.c_str(), -1, &sb, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> ga(sa, sqlite3_finalize), gb(sb, sqlite3_finalize);
    const QByteArray dayText = day.toUtf8();
    sqlite3_bind_text(sa, 1, dayText.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(sb, 1, dayText.constData(), -1, SQLITE_TRANSIENT);
    for (;;) {
      const int ra = sqlite3_step(sa), rb = sqlite3_step(sb);
      if (ra != rb) return QStringLiteral("%1 has a different number of rows").arg(QLatin1String(table));
      if (ra != SQLITE_ROW) break;
      ++rows;
      for (int c = 0; c < sqlite3_column_count(sa); ++c) {
        const auto *va = sqlite3_column_text(sa, c);
        const auto *vb = sqlite3_column_text(sb, c);
        if ((va == nullptr) != (vb == nullptr) ||
            (va && std::string(reinterpret_cast<const char *>(va)) != reinterpret_cast<const char *>(vb))) {
          return QStringLiteral("%1 row %2 differs in column %3")
              .arg(QLatin1String(table))
              .arg(sqlite3_column_int64(sa, 0))
              .arg(QString::fromUtf8(sqlite3_column_name(sa, c)));
        }
      }
    }
  }
  return QString();
}

}  // namespace auditbench
