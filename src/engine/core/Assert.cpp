/*
 * Prints the failed condition and its place to stderr, flushes, and aborts without returning.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace df {

void AssertFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace df
