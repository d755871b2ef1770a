/*
 * Forwards each statement to the wrapped connection and appends a record of its text, parameters,
 * engine-measured time and result. The observer set in the constructor supplies the time. The time
 * spent making each record is summed so callers can take it out of their own measurements.
 */
#include "tools/auditbench/recordingconnection.h"

#include <QElapsedTimer>

namespace auditbench {

RecordingConnection::RecordingConnection(std::unique_ptr<db::Connection> engine)
    : db::Connection(engine->settings()), engine_(std::move(engine)) {
  // execute and select read lastNanoseconds_ right after the engine's call, so they rely on this
  // observer having run for that statement by then.
  engine_->setStatementObserver(
      [this](const QString &, const db::Params &, qint64 nanoseconds) { lastNanoseconds_ = nanoseconds; });
}

void RecordingConnection::openConnection() {
  if (!engine_->isOpen()) engine_->open();
}

int RecordingConnection::execute(const QString &sql, const db::Params &params) {
  const int changed = engine_->execute(sql, params);
  QElapsedTimer timer;
  timer.start();
  recorded_.push_back({sql, params, lastNanoseconds_, false, {}, changed});
  copyingNanoseconds_ += timer.nsecsElapsed();
  return changed;
}

db::ResultSet RecordingConnection::select(const QString &sql, const db::Params &params) {
  db::ResultSet rows = engine_->select(sql, params);
  QElapsedTimer timer;
  timer.start();
  // For a query, copying the returned rows into the record is most of what this timer measures.
  recorded_.push_back({sql, params, lastNanoseconds_, true, rows, 0});
  copyingNanoseconds_ += timer.nsecsElapsed();
  return rows;
}

}  // namespace auditbench
