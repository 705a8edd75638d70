#pragma once
// The key-value preference store: string, int and float keys in one JSON file. Save replaces
// the file atomically (temporary file, flush to disk, rename), so an interrupted write leaves
// the previous file whole. A file that cannot be read is moved aside, never overwritten.
//
// One game writes a save folder at a time: Open takes an advisory lock on it, and a second
// copy of the game reads the store but refuses to write it (readOnlyReason() says why). The
// store must be a regular file; a link to one is followed, and saving replaces the file the
// link points at, so the link stays.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace df {

class Preferences {
 public:
  Preferences() = default;  // in memory only until Open
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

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

  // Writes the store to disk; false (with lastError() saying why, in words for the player:
  // the disk is full, the folder is read-only...) when it could not. Nothing in memory is lost.
  bool Save();

  // Copies the file as it is on disk next to it as prefs.json.unreadable-<time>, for a store
  // whose keys read but one of whose values does not. Returns the copy's path, or empty (with
  // lastError()) when no copy could be made; the store then refuses to save, so what could
  // not be read is never overwritten.
  std::filesystem::path KeepCopyAside();

  const std::filesystem::path& file() const { return _file; }
  const std::filesystem::path& movedAside() const { return _movedAside; }
  const std::string& lastError() const { return _lastError; }
  // Non-empty when this process must not write the store at all (another copy of the game
  // holds the folder, or an unreadable store could not be kept).
  const std::string& readOnlyReason() const { return _readOnlyReason; }
  // Non-empty when Open found it could not write in the save folder (not a folder, read-only,
  // full): saves will fail until that changes. Each Save tries anyway.
  const std::string& openProblem() const { return _openProblem; }

  // The two halves of Save, apart so a test can stop between them as a crash would.
  bool WriteTemporary();
  bool CommitTemporary();
  // Unique to this process and store, so two games never write the same temporary file.
  std::filesystem::path temporaryFile() const;

 private:
  bool Parse(const std::string& text);
  void MoveAside();
  void RemoveStaleTemporaries();

  std::map<std::string, Value, std::less<>> _values;
  std::filesystem::path _file;    // dir/prefs.json, as the player knows it
  std::filesystem::path _target;  // the file written: _file, or what _file links to
  std::filesystem::path _movedAside;
  std::string _lastError;
  std::string _readOnlyReason;
  std::string _openProblem;
  std::string _tmpSuffix;
  int _lockFd = -1;
};

}  // namespace df
