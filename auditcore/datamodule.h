#pragma once

#include <QString>

#include <memory>

#include "db/module/datamodule.h"

namespace auditcore {

// The data module of the audit programs: one connection and the work queries
// the routines and windows share.
class Tdm : public db::DataModule {
 public:
  Tdm();

  // Runs one statement with parameter parsing off; errors raise.
  void ExecSql(const QString &sql);
  // Appends a row to the operation log; errors raise.
  void WriteSysLog(const QString &cz, const QString &bz);
  bool TableExists(const QString &tableName);
  bool ColumnExists(const QString &tableName, const QString &columnName);

  std::unique_ptr<db::Connection> &adoConn = connection_;
  db::Query qryTemp;
  db::Query qryTemp2;
  db::Query qryTemp_Report;
  db::Query qrySysLog;
  db::Query qryCheck;
  db::Query qryNow;
  db::Query qryTemp3;
};

// The process-wide data module; null while none exists.
extern Tdm *dm;

// Creates the process-wide module for its lifetime (the audit library makes
// one per exported call).
class DataModuleScope : public db::ModuleScope<Tdm> {
 public:
  DataModuleScope() : ModuleScope(dm) {}
};

}  // namespace auditcore
