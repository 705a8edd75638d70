/*
 * Prints with an explicit length because a string_view need not be null-terminated.
 */
#include "engine/platform/ServiceLog.h"

#include <cstdio>

namespace df {

void LogToStderr(std::string_view line) {
  std::fprintf(stderr, "dayfall: %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace df
