#pragma once

#include <QString>

#include <memory>

#include "db/module/datamodule.h"

namespace stationhub {

// The server's data module: its one connection `conMain`, which belongs to the
// main thread, and the two queries on it. The workstation connections never
// touch it; they open connections of their own (see protocol/machinenames.h).
class Tdm : public db::DataModule {
 public:
  Tdm() : DataModule({&qryNow, &qrySysLog}) {}

  // Puts a connection (open or not) under the module and its queries.
  void setConnection(std::unique_ptr<db::Connection> connection);

  // Appends one row of the server layout (idate, oper "服务器", optype, note)
  // to syslog. Raises when syslog cannot be read; a failing append is swallowed.
  void WriteServerLog(const QString &opType, const QString &note);

  std::unique_ptr<db::Connection> &conMain = connection_;
  db::Query qryNow;
  db::Query qrySysLog;

 private:
  bool sysLogChecked_ = false;
};

// The process-wide data module; null while none exists.
extern Tdm *dm;

// Makes a module the process-wide one for its lifetime.
class DataModuleScope : public db::ModuleScope<Tdm> {
 public:
  DataModuleScope() : ModuleScope(dm) {}
};

}  // namespace stationhub
