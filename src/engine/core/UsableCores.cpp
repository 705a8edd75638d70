/*
 * Counts the CPUs in the Linux affinity mask, falling back to the reported hardware threads, or 1
 * when that is unknown.
 */
#include "engine/core/UsableCores.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace df {

int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#endif
  const unsigned hw = std::thread::hardware_concurrency();
  return hw > 0 ? static_cast<int>(hw) : 1;
}

}  // namespace df
