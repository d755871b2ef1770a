#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>

// Long report rebuilds let the host's message loop run between steps. The host
// installs the hook (a window layer pumps its events there); without one the
// yield does nothing.
namespace auditcore {

void setMessageLoopYield(std::function<void()> hook);

// A hook that runs `hook` on its first call and then only once `interval` has
// passed since it last ran: the steps yield thousands of times in a large
// hotel's audit, and a window needs serving only as often as a person notices.
std::function<void()> pacedYield(std::function<void()> hook, std::chrono::milliseconds interval);

// Runs the installed hook once. A yield reached again from inside the hook
// returns at once, so the hook never runs nested.
void yieldToMessageLoop();

// Raised when a report step is started from inside the message loop of another
// running report step: both would write the same day on the same connection.
class ReportBusyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Held by each day step for its whole run; a second one while the first lives
// throws ReportBusyError.
class ReportRunGuard {
 public:
  explicit ReportRunGuard(const char *step);
  ~ReportRunGuard();
  ReportRunGuard(const ReportRunGuard &) = delete;
  ReportRunGuard &operator=(const ReportRunGuard &) = delete;
};

}  // namespace auditcore
