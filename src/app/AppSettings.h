#pragma once
// The player's settings file in the save folder (settings.json), for what the game itself
// has no menu for. Today one member: "analytics" (true or false, default true). A missing
// file is all defaults; a broken one, or an unknown member, is an error the caller reports.
#include <filesystem>
#include <string>

struct AppSettings {
  bool analytics = true;
};

struct AppSettingsResult {
  AppSettings settings;
  std::string error;  // one line naming the file; empty when it was fine or absent
};

AppSettingsResult ReadAppSettings(const std::filesystem::path& saveDir);
