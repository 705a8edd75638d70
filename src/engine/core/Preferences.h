#pragma once
// The key-value preference store: string, int and float keys in one JSON file. Save replaces
// the file atomically (temporary file, flush to disk, rename), so an interrupted write leaves
// the previous file whole. A file that cannot be read is moved aside, never overwritten.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace df {

class Preferences {
 public:
  Preferences() = default;  // in memory only until Open
  // Loads `dir`/prefs.json. An unreadable file is renamed with a timestamp and the store
  // starts empty; the new name is reported by movedAside().
  void Open(const std::filesystem::path& dir);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  void SetString(std::string_view key, std::string value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;

  using Value = std::variant<int, float, std::string>;
  // Every key in name order, with its value.
  template <class F> void ForEach(F&& visit) const {
    for (const auto& [key, value] : _values) visit(key, value);
  }

  // Writes the store to disk; false (with lastError()) when it could not.
  bool Save();

  const std::filesystem::path& file() const { return _file; }
  const std::filesystem::path& movedAside() const { return _movedAside; }
  const std::string& lastError() const { return _lastError; }

  // The two halves of Save, apart so a test can stop between them as a crash would.
  bool WriteTemporary();
  bool CommitTemporary();
  std::filesystem::path temporaryFile() const;

 private:
  std::map<std::string, Value, std::less<>> _values;
  std::filesystem::path _file;
  std::filesystem::path _movedAside;
  std::string _lastError;
};

}  // namespace df
