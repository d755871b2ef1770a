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

namespace {

// Runs `call`, giving its CPU time in `cpu`. Reading the CPU clock takes a
// call into the kernel: those readings are added to `copying` with `timer`,
// which goes on running for the copy the caller makes, not to the engine's time.
template <typename Call>
auto measured(Call &&call, qint64 &cpu, QElapsedTimer &timer, qint64 &copying) {
  timer.start();
  const long long cpuBefore = threadCpuNanoseconds();
  copying += timer.nsecsElapsed();
  auto result = call();
  timer.restart();
  cpu = threadCpuNanoseconds() - cpuBefore;
  return result;
}

}  // namespace

int RecordingConnection::execute(const QString &sql, const db::Params &params) {
  qint64 cpu = 0;
  QElapsedTimer timer;
  const int changed = measured([&] { return engine_->execute(sql, params); }, cpu, timer, copyingNanoseconds_);
  recorded_.push_back({sql, params, lastNanoseconds_, false, {}, changed, cpu});
  copyingNanoseconds_ += timer.nsecsElapsed();
  return changed;
}

db::ResultSet RecordingConnection::select(const QString &sql, const db::Params &params) {
  qint64 cpu = 0;
  QElapsedTimer timer;
  db::ResultSet rows = measured([&] { return engine_->select(sql, params); }, cpu, timer, copyingNanoseconds_);
  recorded_.push_back({sql, params, lastNanoseconds_, true, rows, 0, cpu});
  copyingNanoseconds_ += timer.nsecsElapsed();
  return rows;
}

}  // namespace auditbench
