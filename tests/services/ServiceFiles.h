/*
 * Gives a test an empty folder and turns a service's log, one JSON object per line, into objects
 * and then into a list of names in file order.
 */
#pragma once
// Reading back what the desktop services wrote, and a scratch folder per test.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dftest {

inline std::filesystem::path ScratchDir(const std::string& name) {
  // The process id keeps parallel runs apart; reusing a name within one process wipes the earlier
  // folder.
  auto p = std::filesystem::temp_directory_path() / ("dayfall-services-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

inline std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file);
  // A file that cannot be opened gives an empty list; a blank or cut-off line makes parse throw.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

inline std::vector<std::string> Names(const std::vector<nlohmann::ordered_json>& lines) {
  std::vector<std::string> names;
  for (const auto& l : lines) names.push_back(l["name"].get<std::string>());
  return names;
}

}  // namespace dftest
