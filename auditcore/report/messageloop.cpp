#include "messageloop.h"

#include <QElapsedTimer>

#include <string>

namespace auditcore {
namespace {

std::function<void()> &hook() {
  static std::function<void()> installed;
  return installed;
}

// All report work runs on the one thread that owns the data module.
bool yielding = false;
const char *runningStep = nullptr;

}  // namespace

void setMessageLoopYield(std::function<void()> h) { hook() = std::move(h); }

std::function<void()> pacedYield(std::function<void()> hook, std::chrono::milliseconds interval) {
  return [hook = std::move(hook), interval, sinceLast = QElapsedTimer()]() mutable {
    if (sinceLast.isValid() && sinceLast.elapsed() < interval.count()) return;
    hook();
    sinceLast.start();
  };
}

void yieldToMessageLoop() {
  if (yielding || !hook()) return;
  yielding = true;
  try {
    hook()();
  } catch (...) {
    yielding = false;
    throw;
  }
  yielding = false;
}

ReportRunGuard::ReportRunGuard(const char *step) {
  if (runningStep) {
    throw ReportBusyError(std::string("Report step ") + step + " started while " + runningStep + " is running");
  }
  runningStep = step;
}

ReportRunGuard::~ReportRunGuard() { runningStep = nullptr; }

}  // namespace auditcore
