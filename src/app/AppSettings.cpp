/*
 * Turns the player's settings file into a result that holds either the settings read or a single
 * error line, with the defaults left in place whenever an error is returned.
 */
#include "app/AppSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

AppSettingsResult ReadAppSettings(const std::filesystem::path& saveDir) {
  AppSettingsResult r;
  const std::filesystem::path file = saveDir / "settings.json";
  std::error_code ec;
  // With an error_code this check does not throw: a lookup that fails counts as no file and gives
  // the defaults.
  if (!std::filesystem::exists(file, ec)) return r;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A stream that failed to open has its fail bit set without end-of-file, so it is reported here
  // and not parsed as empty text.
  if (!in && !in.eof()) {
    r.error = file.string() + ": cannot be read";
    return r;
  }
  try {
    // The last two arguments turn on exceptions, which the catch below makes into the error line,
    // and let the file contain comments.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, true, true);
    if (!j.is_object()) {
      r.error = file.string() + ": expected a JSON object such as {\"analytics\": false}";
      return r;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      // A misspelt setting must not pass for the default: "analytic": false would leave
      // analytics on without a word.
      if (it.key() != "analytics") {
        r.error = file.string() + ": unknown setting \"" + it.key() + "\" (known: \"analytics\")";
        return r;
      }
    }
    if (j.contains("analytics")) {
      if (!j["analytics"].is_boolean()) {
        r.error = file.string() + ": \"analytics\" must be true or false";
        return r;
      }
      r.settings.analytics = j["analytics"].get<bool>();
    }
  } catch (const nlohmann::json::exception& e) {
    r.error = file.string() + ": " + e.what();
  }
  return r;
}
