#pragma once
#include <string>

namespace df {
class Preferences;
class Random;
}

// The persistent user id: 32 lower-case hexadecimal digits, created once and kept in the
// preference store under "UNIQUE_USER_ID".
class MorvikUtility {
 public:
  static std::string GetUserId();
  static std::string GetUserId(df::Preferences& prefs, df::Random& random);
  // A version-4 UUID in its 36-character hyphenated lower-case form.
  static std::string NewUuid(df::Random& random);
};
