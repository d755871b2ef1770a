#pragma once

// What the programs' data modules share: one connection, the work queries
// that follow it, and the scope that makes a module the program's current one.

#include <initializer_list>
#include <memory>
#include <vector>

#include "db/core/connection.h"
#include "db/core/query.h"

namespace db {

class DataModule {
 public:
  DataModule(const DataModule &) = delete;
  DataModule &operator=(const DataModule &) = delete;

  // Puts a connection (open or not) under the module and its queries, which
  // are closed first.
  void setConnection(std::unique_ptr<Connection> connection);
  Connection *connection() const { return connection_.get(); }
  bool connected() const { return connection_ && connection_->isOpen(); }

 protected:
  explicit DataModule(std::initializer_list<Query *> queries) : queries_(queries) {}
  ~DataModule();

  std::unique_ptr<Connection> connection_;

 private:
  std::vector<Query *> queries_;
};

// Makes a module the program's current one for the scope's lifetime; the one
// current before comes back after, so scopes nest and nothing is left to reset.
template <typename Module>
class ModuleScope {
 public:
  explicit ModuleScope(Module *&current) : current_(current), previous_(current) { current_ = &module_; }
  ~ModuleScope() { current_ = previous_; }
  ModuleScope(const ModuleScope &) = delete;
  ModuleScope &operator=(const ModuleScope &) = delete;

  Module &module() { return module_; }

 private:
  Module module_;
  Module *&current_;
  Module *previous_;
};

}  // namespace db
