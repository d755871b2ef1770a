#pragma once

// How a program waits for its data module's connection to come back after a
// statement found it lost. The window layer installs the reconnect window;
// a program without windows installs nothing.

#include <functional>

namespace db {

using ReconnectHandler = std::function<void()>;

void setReconnectHandler(ReconnectHandler handler);
// The handler installed; empty when none is.
const ReconnectHandler &reconnectHandler();

}  // namespace db
