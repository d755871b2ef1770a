#include "db/module/reconnect.h"

namespace db {
namespace {

ReconnectHandler &installed() {
  static ReconnectHandler handler;
  return handler;
}

}  // namespace

void setReconnectHandler(ReconnectHandler handler) { installed() = std::move(handler); }

const ReconnectHandler &reconnectHandler() { return installed(); }

}  // namespace db
