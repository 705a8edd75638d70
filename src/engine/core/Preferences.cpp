#include "engine/core/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace df {
namespace {

using Json = nlohmann::ordered_json;

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool FsyncPath(const std::filesystem::path& p, bool directory) {
  const int fd = ::open(p.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

void Preferences::Open(const std::filesystem::path& dir) {
  _values.clear();
  _movedAside.clear();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  _file = dir / "prefs.json";
  if (!std::filesystem::exists(_file)) return;

  std::ifstream in(_file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  bool ok = false;
  try {
    const Json j = Json::parse(text.str());
    if (j.is_object()) {
      ok = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        const Json& v = it.value();
        if (!v.is_object() || !v.contains("t") || !v.contains("v")) { ok = false; break; }
        const std::string t = v["t"].get<std::string>();
        if (t == "i" && v["v"].is_number_integer()) _values[it.key()] = v["v"].get<int>();
        else if (t == "f" && v["v"].is_number()) _values[it.key()] = v["v"].get<float>();
        else if (t == "s" && v["v"].is_string()) _values[it.key()] = v["v"].get<std::string>();
        else { ok = false; break; }
      }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok) return;
  // Keep the unreadable file for whoever wants to rescue it; start from defaults.
  _values.clear();
  std::filesystem::path aside = _file;
  aside += ".unreadable-" + Timestamp();
  for (int n = 1; std::filesystem::exists(aside); ++n) {
    aside = _file;
    aside += ".unreadable-" + Timestamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(_file, aside, ec);
  if (ec) {
    _lastError = "could not move aside " + _file.string() + ": " + ec.message();
    _file.clear();  // never overwrite what we could not read
    return;
  }
  _movedAside = aside;
}

bool Preferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Preferences::DeleteKey(std::string_view key) {
  auto it = _values.find(key);
  if (it != _values.end()) _values.erase(it);
}

void Preferences::DeleteAll() { _values.clear(); }

void Preferences::SetString(std::string_view key, std::string value) { _values[std::string(key)] = std::move(value); }
void Preferences::SetInt(std::string_view key, int value) { _values[std::string(key)] = value; }
void Preferences::SetFloat(std::string_view key, float value) { _values[std::string(key)] = value; }

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return std::string(fallback);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::filesystem::path Preferences::temporaryFile() const {
  std::filesystem::path t = _file;
  t += ".tmp";
  return t;
}

bool Preferences::WriteTemporary() {
  if (_file.empty()) {
    _lastError = "no preference file is open";
    return false;
  }
  Json j = Json::object();
  for (const auto& [k, v] : _values) {
    if (auto* i = std::get_if<int>(&v)) j[k] = {{"t", "i"}, {"v", *i}};
    else if (auto* f = std::get_if<float>(&v)) j[k] = {{"t", "f"}, {"v", *f}};
    else j[k] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
  }
  const std::string text = j.dump(1);
  const std::filesystem::path tmp = temporaryFile();
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    _lastError = "cannot write " + tmp.string();
    return false;
  }
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  std::fclose(f);
  if (!wrote || !flushed) {
    _lastError = "short write to " + tmp.string();
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool Preferences::CommitTemporary() {
  std::error_code ec;
  std::filesystem::rename(temporaryFile(), _file, ec);
  if (ec) {
    _lastError = "cannot replace " + _file.string() + ": " + ec.message();
    return false;
  }
  FsyncPath(_file.parent_path(), true);
  return true;
}

bool Preferences::Save() {
  if (_file.empty()) {
    // In-memory stores (tests, replays) have nowhere to go; that is not a failure to report.
    LogDebug("preferences kept in memory only");
    _lastError = "no preference file is open";
    return false;
  }
  if (WriteTemporary() && CommitTemporary()) {
    LogInfo("saved " + _file.string());
    return true;
  }
  LogError("could not save: " + _lastError);
  return false;
}

}  // namespace df
