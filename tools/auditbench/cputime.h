#pragma once

#include <ctime>

namespace auditbench {

// CPU time the calling thread has used, in nanoseconds: on a machine others
// load, a figure that does not grow while the thread waits for a core.
inline long long threadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace auditbench
