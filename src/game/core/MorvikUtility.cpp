#include "game/core/MorvikUtility.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/core/Engine.h"

namespace {
constexpr const char* kUserIdKey = "UNIQUE_USER_ID";
}

std::string MorvikUtility::NewUuid(df::Random& random) {
  // The id must differ between installs even under a fixed game seed, so it mixes in the
  // system's entropy source with the engine generator.
  std::random_device device;
  std::uint8_t b[16];
  for (int i = 0; i < 16; i += 4) {
    const std::uint32_t r = device() ^ static_cast<std::uint32_t>(random.NextU64());
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::string MorvikUtility::GetUserId(df::Preferences& prefs, df::Random& random) {
  if (prefs.HasKey(kUserIdKey)) return prefs.GetString(kUserIdKey);
  std::string id = NewUuid(random);
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  prefs.SetString(kUserIdKey, id);
  prefs.Save();
  return id;
}

std::string MorvikUtility::GetUserId() {
  df::Engine& e = df::Engine::Current();
  return GetUserId(e.prefs, e.random);
}
