#pragma once

// A connection that hands every statement to another one and keeps what ran:
// the text, its parameters, the engine's time for it and, for a query, the
// rows it returned, so that another program's answers can be checked against
// them afterwards.

#include <QtGlobal>

#include <memory>
#include <vector>

#include "db/core/connection.h"

namespace auditbench {

struct RecordedStatement {
  QString sql;
  db::Params params;
  qint64 nanoseconds = 0;  // as the engine measured it
  bool isQuery = false;
  db::ResultSet rows;  // a query's
  int changed = 0;     // a statement's rows changed
};

class RecordingConnection final : public db::Connection {
 public:
  explicit RecordingConnection(std::unique_ptr<db::Connection> engine);

  const std::vector<RecordedStatement> &recorded() const { return recorded_; }
  // Time spent keeping the copies: not the engine's work.
  qint64 copyingNanoseconds() const { return copyingNanoseconds_; }
  db::Connection &engine() { return *engine_; }

  void close() override { engine_->close(); }
  bool isOpen() const override { return engine_->isOpen(); }
  int execute(const QString &sql, const db::Params &params = {}) override;
  db::ResultSet select(const QString &sql, const db::Params &params = {}) override;
  void beginTransaction() override { engine_->beginTransaction(); }
  void commit() override { engine_->commit(); }
  void rollback() override { engine_->rollback(); }
  bool inTransaction() const override { return engine_->inTransaction(); }

 protected:
  void openConnection() override;

 private:
  std::unique_ptr<db::Connection> engine_;
  std::vector<RecordedStatement> recorded_;
  qint64 lastNanoseconds_ = 0;
  qint64 copyingNanoseconds_ = 0;
};

}  // namespace auditbench
