#pragma once

#include <functional>

// A window handler's error goes to the standard error box (with the error's
// text) and the window stays open with what it holds; nothing is thrown into
// the event loop.
namespace auditlib {

void runHandler(const std::function<void()> &handler);

}  // namespace auditlib
