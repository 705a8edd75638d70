/*
 * Mixes two draws from the random device with the steady clock's tick count and prints the 64 bits
 * as fixed-width hexadecimal.
 */
#include "engine/platform/SessionId.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

namespace df {

std::string NewSessionId() {
  std::random_device device;
  std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  bits ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // Sixteen digits plus the terminating null.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
  return buf;
}

}  // namespace df
