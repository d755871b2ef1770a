// sqlshell: runs SQL against a database of the embedded engine and prints result
// sets as aligned tables, or tab-separated for scripts.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

#include "db/core/connection.h"
#include "db/core/error.h"
#include "db/translate/translate.h"
#include "platform/commandline.h"
#include "tools/sqlshell/script.h"
#include "tools/sqlshell/table_printer.h"

namespace {

const char *const kUsage =
    "usage: sqlshell [--jet] [--create] [--tabs] [-U USER -P PASSWORD] FOLDER DATABASE [-e STATEMENT | SCRIPT | -]...\n"
    "\n"
    "Runs statements against the embedded database FOLDER/DATABASE.db (\"sqlite:\" in front of\n"
    "FOLDER is optional; a relative FOLDER is taken from the working folder).\n"
    "\n"
    "  --jet        statements are Access (Jet) SQL; T-SQL otherwise\n"
    "  --create     create the database file when it is missing\n"
    "  --tabs       print result sets as tab-separated lines (names first), without\n"
    "               the table frame and the row counts\n"
    "  -U, -P       the login, where the folder lists its logins\n"
    "  -e STATEMENT run one statement\n"
    "  SCRIPT       run a script file; \"-\" reads one from standard input, as does\n"
    "               giving neither -e nor a script. Statements end at semicolons or\n"
    "               at lines holding only GO.\n"
    "  --help       print this text\n";

int usageError(const QString &problem) { return platform::cli::usageError("sqlshell", problem.toStdString(), kUsage); }

// Statements of one source (a script file, standard input or an -e argument),
// with the name and line an error is reported at.
struct Source {
  QString name;
  QList<tools::ScriptStatement> statements;
};

// The translator knows whether a statement gives rows, comments or not; a
// statement it cannot translate runs as one without rows and reports its error.
bool returnsRows(const QString &statement, db::Dialect dialect) {
  try {
    return db::translate::translate(statement.toStdString(), dialect == db::Dialect::Jet
                                                                   ? db::translate::Dialect::Jet
                                                                   : db::translate::Dialect::TSql)
        .returnsRows;
  } catch (const db::translate::TranslateError &) {
    return false;
  }
}

// The line of the script an error is on: a translation error names the line
// within the statement ("at 2:15").
int errorLine(const tools::ScriptStatement &statement, const QString &message) {
  static const QRegularExpression position(QStringLiteral(R"(\bat (\d+):\d+)"));
  const QRegularExpressionMatch match = position.match(message);
  return statement.line + (match.hasMatch() ? match.captured(1).toInt() - 1 : 0);
}

// Where a database that must exist is missing, the file looked for.
QString missingDatabase(const QString &folder, const QString &database) {
  const QString file = QDir(folder).absoluteFilePath(database + QStringLiteral(".db"));
  if (!QFileInfo(folder).isDir()) return QStringLiteral("no folder %1 (looked for %2)").arg(QDir(folder).absolutePath(), file);
  if (!QFileInfo::exists(file)) return QStringLiteral("no database file %1").arg(file);
  return {};
}

}  // namespace

int main(int argc, char *argv[]) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  db::ConnectionSettings settings;
  QStringList positional;
  QList<Source> sources;
  bool tabs = false;
  int inlineCount = 0;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &arg = args[i];
    if (arg == QLatin1String("--jet")) {
      settings.dialect = db::Dialect::Jet;
    } else if (arg == QLatin1String("--create")) {
      settings.createIfMissing = true;
    } else if (arg == QLatin1String("--tabs")) {
      tabs = true;
    } else if (arg == QLatin1String("-U") || arg == QLatin1String("-P")) {
      if (++i >= args.size()) return usageError(arg + QStringLiteral(" needs a value"));
      (arg == QLatin1String("-U") ? settings.user : settings.password) = args[i];
    } else if (arg == QLatin1String("-e")) {
      if (++i >= args.size()) return usageError(QStringLiteral("-e needs a statement"));
      sources.append({QStringLiteral("-e #%1").arg(++inlineCount), {{args[i], 1}}});
    } else if (arg.startsWith(QLatin1String("--"))) {
      return usageError(QStringLiteral("unknown option ") + arg);
    } else if (positional.size() < 2) {
      positional << arg;
    } else if (arg == QLatin1String("-")) {
      sources.append({QStringLiteral("<stdin>"), tools::splitScriptLines(QTextStream(stdin).readAll())});
    } else {
      QFile file(arg);
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sqlshell: cannot read %s\n", qPrintable(arg));
        return 1;
      }
      sources.append({arg, tools::splitScriptLines(QString::fromUtf8(file.readAll()))});
    }
  }
  if (positional.size() != 2) return usageError(QStringLiteral("FOLDER and DATABASE are needed"));
  QString folder = positional[0];
  if (folder.startsWith(QLatin1String("sqlite:"))) folder = folder.mid(QStringLiteral("sqlite:").size());
  settings.server = QStringLiteral("sqlite:") + QDir(folder).absolutePath();
  settings.database = positional[1];
  if (sources.isEmpty()) sources.append({QStringLiteral("<stdin>"), tools::splitScriptLines(QTextStream(stdin).readAll())});

  if (!settings.createIfMissing) {
    if (const QString missing = missingDatabase(folder, settings.database); !missing.isEmpty()) {
      std::fprintf(stderr, "sqlshell: %s\n", qPrintable(missing));
      return 1;
    }
  }
  auto connection = db::Connection::create(settings);
  QTextStream out(stdout);
  try {
    connection->open();
  } catch (const db::Error &e) {
    std::fprintf(stderr, "sqlshell: %s\n", qPrintable(e.message()));
    return 1;
  }
  int failures = 0;
  for (const Source &source : sources) {
    for (const tools::ScriptStatement &statement : source.statements) {
      try {
        if (returnsRows(statement.sql, settings.dialect)) {
          const db::ResultSet rows = connection->select(statement.sql);
          out << (tabs ? tools::formatTabs(rows) : tools::formatTable(rows));
        } else {
          const int changed = connection->execute(statement.sql);
          if (!tabs) out << QStringLiteral("(%1 row%2 affected)\n").arg(changed).arg(changed == 1 ? "" : "s");
        }
      } catch (const db::Error &e) {
        out.flush();
        std::fprintf(stderr, "%s:%d: error: %s\n  in: %s\n", qPrintable(source.name),
                     errorLine(statement, e.message()), qPrintable(e.message()), qPrintable(statement.sql.simplified()));
        ++failures;
      }
      out.flush();
    }
  }
  return failures == 0 ? 0 : 1;
}
