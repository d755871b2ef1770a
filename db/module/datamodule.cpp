#include "db/module/datamodule.h"

namespace db {

DataModule::~DataModule() {
  if (connection_) connection_->close();
}

void DataModule::setConnection(std::unique_ptr<Connection> connection) {
  connection_ = std::move(connection);
  for (Query *query : queries_) {
    query->close();
    query->setConnection(connection_.get());
  }
}

}  // namespace db
