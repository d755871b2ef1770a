#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "db/core/connection.h"
#include "tools/sqlshell/result_writer.h"

namespace tools {

// Where a run's batches come from, in the order given.
struct ShellSource {
  enum class Kind { Script, StandardInput, Inline };
  Kind kind = Kind::StandardInput;
  QString name;  // as errors name it: the script's path, "<stdin>", "-e #1", "-Q"
  QString text;  // the batch of an Inline source
};

struct ShellOptions {
  QString folder;  // "sqlite:" taken off when given
  QString database;
  db::Dialect dialect = db::Dialect::TSql;
  bool create = false;
  std::optional<QString> user;      // -U
  std::optional<QString> password;  // -P
  OutputForm form;
  bool stopAtError = false;
  bool verbose = false;        // -v: the connection's log lines on standard error
  QList<ShellSource> sources;  // standard input alone when none is given
};

// A command line (without the program's name) read as sqlcmd reads its
// options: a one-letter option takes its value in the next argument or
// joined to it ("-Usa"); anything else beginning with "-" but "-" alone is
// an unknown option.
struct ParsedShellOptions {
  ShellOptions options;
  QString error;  // what is wrong with the command line; empty when nothing is
};
ParsedShellOptions parseShellOptions(const QStringList &arguments);

}  // namespace tools
