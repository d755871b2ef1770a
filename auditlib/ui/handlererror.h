#pragma once

#include <functional>

// Qt's event loop must never see an exception, and a cashier must not lose a
// window full of work to one failed click: a handler's error is shown in the
// standard error box and the window stays as it was.
namespace auditlib {

void runHandler(const std::function<void()> &handler);

}  // namespace auditlib
