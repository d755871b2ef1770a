#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "db/core/connection.h"

// A folder of embedded databases that lives as long as the test, and a
// connection to one database in it.
class TempDatabase {
 public:
  explicit TempDatabase(db::Dialect dialect = db::Dialect::TSql, const QString &name = QStringLiteral("hotel"));

  db::Connection &connection() { return *connection_; }
  db::ConnectionSettings settings() const { return connection_->settings(); }
  QString folder() const { return dir_.path(); }
  QString file() const;

  // Runs every statement of a fixture script of tests/fixtures.
  void runFixture(const QString &fileName);
  // Runs every statement of a T-SQL script given by its path.
  void runScript(const QString &path);
  // A second connection to the same database, in the given dialect.
  std::unique_ptr<db::Connection> connect(db::Dialect dialect) const;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<db::Connection> connection_;
};

QString fixturePath(const QString &fileName);
// The installed report definitions of the source tree.
QString reportDefinitionsPath();
