#include "interrupted_connection.h"

#include "db/core/error.h"

InterruptedConnection::InterruptedConnection(std::unique_ptr<db::Connection> inner, int stopBefore)
    : db::Connection(inner->settings()), inner_(std::move(inner)), stopBefore_(stopBefore) {}

void InterruptedConnection::step(const QString &sql) {
  if (dead_) throw db::Error(QStringLiteral("Connection is closed"), sql, db::Error::Kind::ConnectionLost);
  if (seen_++ == stopBefore_) {
    dead_ = true;
    inner_->close();
    throw db::Error(QStringLiteral("interrupted"), sql, db::Error::Kind::ConnectionLost);
  }
}

void InterruptedConnection::openConnection() { inner_->open(); }
void InterruptedConnection::close() { inner_->close(); }
bool InterruptedConnection::isOpen() const { return !dead_ && inner_->isOpen(); }

int InterruptedConnection::execute(const QString &sql, const db::Params &params) {
  step(sql);
  return inner_->execute(sql, params);
}

db::ResultSet InterruptedConnection::select(const QString &sql, const db::Params &params) {
  step(sql);
  return inner_->select(sql, params);
}

void InterruptedConnection::beginTransaction() {
  step(QStringLiteral("begin transaction"));
  inner_->beginTransaction();
}

void InterruptedConnection::commit() {
  step(QStringLiteral("commit"));
  inner_->commit();
}

void InterruptedConnection::rollback() {
  if (!dead_) inner_->rollback();
}

bool InterruptedConnection::inTransaction() const { return !dead_ && inner_->inTransaction(); }
