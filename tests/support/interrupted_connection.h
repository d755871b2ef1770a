#pragma once

#include <memory>

#include "db/core/connection.h"

// A connection that dies before its Nth statement, as if the program were
// killed there: begin, commit and every statement count, the statement is not
// run, the connection underneath is closed without a commit, and every later
// use fails. With no stop set it only counts.
class InterruptedConnection final : public db::Connection {
 public:
  InterruptedConnection(std::unique_ptr<db::Connection> inner, int stopBefore = -1);

  int statementsSeen() const { return seen_; }
  bool interrupted() const { return dead_; }

 protected:
  void openConnection() override;

 public:
  void close() override;
  bool isOpen() const override;
  int execute(const QString &sql, const db::Params &params = {}) override;
  db::ResultSet select(const QString &sql, const db::Params &params = {}) override;
  void beginTransaction() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override;

 private:
  void step(const QString &sql);

  std::unique_ptr<db::Connection> inner_;
  int stopBefore_;
  int seen_ = 0;
  bool dead_ = false;
};
