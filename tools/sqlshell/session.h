#pragma once

#include <QFile>
#include <QString>

#include "db/core/connection.h"
#include "tools/sqlshell/result_writer.h"
#include "tools/sqlshell/script.h"

namespace tools {

// Runs the batches of a shell session on one connection, as sqlcmd runs them:
// every result set, count and message of a batch printed, each error
// reported with the script line it is on.
class Session {
 public:
  Session(db::Connection &connection, const OutputForm &form, bool stopAtError, QFile &out)
      : connection_(connection), writer_(form, out), stopAtError_(stopAtError), out_(out) {}

  // Runs a batch `count` times; `firstLine` is the line of `source` it begins on.
  void runBatch(const QString &source, const QString &batch, int firstLine, int count);
  // A script error outside any statement (a malformed GO line).
  void fail(const QString &source, int line, const QString &message);
  // Rolls back a transaction left open, and says so.
  void finish();

  int failures() const { return failures_; }
  // An error was met and the session was asked to stop at the first one.
  bool stopped() const { return stopAtError_ && failures_ > 0; }

 private:
  db::Connection &connection_;
  ResultWriter writer_;
  bool stopAtError_;
  QFile &out_;
  int failures_ = 0;
};

}  // namespace tools
