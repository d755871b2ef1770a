// sqlshell: runs SQL against a database of the embedded engine as sqlcmd runs
// it against SQL Server, and prints result sets as aligned tables, tab-separated
// lines or CSV.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "db/core/connection.h"
#include "db/core/error.h"
#include "platform/commandline.h"
#include "tools/sqlshell/line_input.h"
#include "tools/sqlshell/options.h"
#include "tools/sqlshell/session.h"

namespace {

const char *const kUsage =
    "usage: sqlshell [--jet] [--create] [--tabs | --csv] [--no-header] [--null TEXT] [-b] [-v]\n"
    "                [-U USER [-P PASSWORD]] FOLDER DATABASE\n"
    "                [-e BATCH | -Q BATCH | -i SCRIPT | SCRIPT | -]...\n"
    "\n"
    "Runs statements against the embedded database FOLDER/DATABASE.db (\"sqlite:\" in front of\n"
    "FOLDER is optional; a relative FOLDER is taken from the working folder).\n"
    "\n"
    "  --jet        statements are Access (Jet) SQL; T-SQL otherwise\n"
    "  --create     create the database file when it is missing\n"
    "  --tabs       print result sets as tab-separated lines (names first), without\n"
    "               the table frame and the row counts; a tab or line break inside a\n"
    "               value becomes a blank\n"
    "  --csv        print result sets as CSV (RFC 4180), values unaltered; a NULL is\n"
    "               an empty field, an empty text \"\"\n"
    "  --no-header  leave out the line of column names\n"
    "  --null TEXT  show a NULL as TEXT (\"NULL\" in tables and tab-separated lines)\n"
    "  -b           stop at the first error: run nothing after it and exit with 1\n"
    "  -v           tell on standard error which database was opened\n"
    "  -U, -P       the login, where the folder lists its logins; without -P the\n"
    "               password is taken from the environment variable SQLCMDPASSWORD,\n"
    "               or asked for at a terminal\n"
    "  -e BATCH, -Q BATCH\n"
    "               run the statements of BATCH\n"
    "  -i SCRIPT, SCRIPT\n"
    "               run a script file; \"-\" reads one from standard input, as does\n"
    "               giving none of -e, -Q, -i and SCRIPT. At a terminal, lines are\n"
    "               read with the prompt \"1>\" and each batch runs at its GO line.\n"
    "  The value of -U, -P, -Q, -e and -i may also be joined to it: -Usa.\n"
    "\n"
    "A batch ends at a line holding only GO, or GO and a number of times to run it,\n"
    "and at the end of the input. Its statements run in order; \";\" between them is\n"
    "optional, except before a statement beginning with WITH. BEGIN TRAN, COMMIT and\n"
    "ROLLBACK work as on SQL Server; a transaction left open at the end is rolled\n"
    "back. SET NOCOUNT ON|OFF, PRINT, USE of the open database, variables (DECLARE,\n"
    "SET, SELECT @v = ...), IF/ELSE, WHILE, BEGIN/END, EXEC (text) and sp_executesql\n"
    "work too; every result set and message of a batch is printed, and a #temporary\n"
    "table lives until the run ends. A line holding only exit, quit, :exit or :quit\n"
    "ends the run, the batch typed before it unrun.\n"
    "  --help       print this text\n";

int usageError(const QString &problem) { return platform::cli::usageError("sqlshell", problem.toStdString(), kUsage); }

// Where a database that must exist is missing, the file looked for.
QString missingDatabase(const QString &folder, const QString &database) {
  const QString file = QDir(folder).absoluteFilePath(database + QStringLiteral(".db"));
  if (!QFileInfo(folder).isDir()) return QStringLiteral("no folder %1 (looked for %2)").arg(QDir(folder).absolutePath(), file);
  if (!QFileInfo::exists(file)) return QStringLiteral("no database file %1").arg(file);
  return {};
}

// The script file opened for reading, or why it cannot be.
std::unique_ptr<QFile> openScript(const QString &path, QString &why) {
  auto file = std::make_unique<QFile>(path);
  if (QFileInfo(path).isDir()) {
    why = QStringLiteral("it is a folder");
  } else if (!file->open(QIODevice::ReadOnly)) {
    why = file->errorString();
  } else {
    return file;
  }
  return nullptr;
}

// Runs each batch of the input as its GO line, or the end, is read. False
// when an exit line ended the run.
bool runSource(tools::Session &session, const QString &name, tools::LineInput &input) {
  static const QRegularExpression leave(QStringLiteral(R"(^\s*:?(exit|quit)\s*$)"), QRegularExpression::CaseInsensitiveOption);
  tools::BatchLines lines;
  QString batch;
  int lineNumber = 0;
  int batchLine = 1;
  int linesInBatch = 0;
  while (const std::optional<QString> line = input.next(linesInBatch + 1)) {
    ++lineNumber;
    if (lines.atCode() && leave.match(*line).hasMatch()) return false;
    std::optional<int> count;
    try {
      count = lines.endsBatch(*line);
    } catch (const std::runtime_error &e) {
      session.fail(name, lineNumber, QString::fromUtf8(e.what()));
      count = 0;  // the batch is dropped
    }
    if (!count) {
      batch += *line + QLatin1Char('\n');
      ++linesInBatch;
      continue;
    }
    if (*count > 0) session.runBatch(name, batch, batchLine, *count);
    if (session.stopped()) return false;
    batch.clear();
    batchLine = lineNumber + 1;
    linesInBatch = 0;
  }
  session.runBatch(name, batch, batchLine, 1);
  return !session.stopped();
}

// The lines of a source; null, with the reason said, when it cannot be read.
std::unique_ptr<tools::LineInput> linesOf(tools::ShellSource &source) {
  switch (source.kind) {
    case tools::ShellSource::Kind::Inline:
      return std::make_unique<tools::TextLines>(&source.text);
    case tools::ShellSource::Kind::StandardInput: {
      if (isatty(STDIN_FILENO)) return std::make_unique<tools::TerminalLines>();
      auto file = std::make_unique<QFile>();
      if (!file->open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sqlshell: cannot read standard input: %s\n", qPrintable(file->errorString()));
        return nullptr;
      }
      return std::make_unique<tools::TextLines>(std::move(file));
    }
    case tools::ShellSource::Kind::Script: {
      QString why;
      std::unique_ptr<QFile> file = openScript(source.name, why);
      if (!file) {
        std::fprintf(stderr, "sqlshell: cannot read %s: %s\n", qPrintable(source.name), qPrintable(why));
        return nullptr;
      }
      return std::make_unique<tools::TextLines>(std::move(file));
    }
  }
  return nullptr;
}

// The password of the login: -P, else SQLCMDPASSWORD, else asked for when a
// login is named and a person is at the terminal.
QString passwordOf(const tools::ShellOptions &options) {
  if (options.password) return *options.password;
  if (qEnvironmentVariableIsSet("SQLCMDPASSWORD")) return qEnvironmentVariable("SQLCMDPASSWORD");
  if (options.user && isatty(STDIN_FILENO)) return tools::askPassword().value_or(QString());
  return {};
}

}  // namespace

int main(int argc, char *argv[]) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  QCoreApplication app(argc, argv);
  tools::ParsedShellOptions parsed = tools::parseShellOptions(app.arguments().mid(1));
  if (!parsed.error.isEmpty()) return usageError(parsed.error);
  tools::ShellOptions &options = parsed.options;
  // The database layer's account of the connection is for those who ask;
  // QT_LOGGING_RULES still overrides this.
  if (!options.verbose) QLoggingCategory::setFilterRules(QStringLiteral("hotel.db.info=false"));
  for (const tools::ShellSource &source : std::as_const(options.sources)) {
    QString why;
    if (source.kind == tools::ShellSource::Kind::Script && !openScript(source.name, why)) {
      std::fprintf(stderr, "sqlshell: cannot read %s: %s\n", qPrintable(source.name), qPrintable(why));
      return 1;
    }
  }
  if (!options.create) {
    if (const QString missing = missingDatabase(options.folder, options.database); !missing.isEmpty()) {
      std::fprintf(stderr, "sqlshell: %s\n", qPrintable(missing));
      return 1;
    }
  }
  db::ConnectionSettings settings;
  settings.server = QStringLiteral("sqlite:") + QDir(options.folder).absolutePath();
  settings.database = options.database;
  settings.dialect = options.dialect;
  settings.createIfMissing = options.create;
  settings.user = options.user.value_or(QString());
  settings.password = passwordOf(options);
  auto connection = db::Connection::create(settings);
  try {
    connection->open();
  } catch (const db::Error &e) {
    std::fprintf(stderr, "sqlshell: %s\n", qPrintable(e.message()));
    return 1;
  }
  QFile out;
  out.open(stdout, QIODevice::WriteOnly);
  tools::Session session(*connection, options.form, options.stopAtError, out);
  for (tools::ShellSource &source : options.sources) {
    const std::unique_ptr<tools::LineInput> input = linesOf(source);
    if (!input) {
      session.finish();
      return 1;
    }
    if (!runSource(session, source.name, *input)) break;
  }
  session.finish();
  return session.failures() == 0 ? 0 : 1;
}
