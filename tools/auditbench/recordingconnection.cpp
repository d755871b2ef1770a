#include "tools/auditbench/recordingconnection.h"

#include <QElapsedTimer>

#include "tools/auditbench/cputime.h"

namespace auditbench {

RecordingConnection::RecordingConnection(std::unique_ptr<db::Connection> engine)
    : db::Connection(engine->settings()), engine_(std::move(engine)) {
  engine_->setStatementObserver(
      [this](const QString &, const db::Params &, qint64 nanoseconds) { lastNanoseconds_ = nanoseconds; });
}

void RecordingConnection::openConnection() {
  if (!engine_->isOpen()) engine_->open();
}

int RecordingConnection::execute(const QString &sql, const db::Params &params) {
  const long long cpuBefore = threadCpuNanoseconds();
  const int changed = engine_->execute(sql, params);
  const qint64 cpu = threadCpuNanoseconds() - cpuBefore;
  QElapsedTimer timer;
  timer.start();
  recorded_.push_back({sql, params, lastNanoseconds_, false, {}, changed, cpu});
  copyingNanoseconds_ += timer.nsecsElapsed();
  return changed;
}

db::ResultSet RecordingConnection::select(const QString &sql, const db::Params &params) {
  const long long cpuBefore = threadCpuNanoseconds();
  db::ResultSet rows = engine_->select(sql, params);
  const qint64 cpu = threadCpuNanoseconds() - cpuBefore;
  QElapsedTimer timer;
  timer.start();
  recorded_.push_back({sql, params, lastNanoseconds_, true, rows, 0, cpu});
  copyingNanoseconds_ += timer.nsecsElapsed();
  return rows;
}

}  // namespace auditbench
