#include "engine/core/Preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/core/JsonText.h"

#include "engine/core/Log.h"

namespace df {
namespace {

namespace fs = std::filesystem;

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// The reasons a player can act on, in words; anything else as the system says it.
std::string Why(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS: return "the save folder is read-only";
    case EACCES:
    case EPERM: return "no permission to write in the save folder";
    case ENOTDIR: return "the save folder is not a folder";
    case ENOENT: return "the save folder does not exist";
    default: return std::strerror(err);
  }
}

bool FsyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes `text` as a new file at `path` and flushes it to disk; 0 or the errno that stopped it.
int WriteNewFile(const fs::path& path, const std::string& text) {
  ::unlink(path.c_str());  // a leftover of a dead process with our pid, or a planted link
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return errno;
  int err = 0;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (err) ::unlink(path.c_str());
  return err;
}

// The whole of a regular file. A FIFO or a device is refused without blocking on it.
enum class ReadResult { Ok, Missing, NotRegular, Failed };
ReadResult ReadRegularFile(const fs::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::NotRegular;
  }
  out.clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

std::atomic<int> g_storeCount{0};

}  // namespace

Preferences::~Preferences() {
  if (_lockFd >= 0) ::close(_lockFd);
}

void Preferences::Open(const fs::path& dir) {
  _values.clear();
  _movedAside.clear();
  _lastError.clear();
  _readOnlyReason.clear();
  _openProblem.clear();
  if (_lockFd >= 0) {
    ::close(_lockFd);
    _lockFd = -1;
  }
  _tmpSuffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_storeCount++);
  _file = dir / "prefs.json";
  _target = _file;
  std::error_code ec;
  fs::create_directories(dir, ec);  // when this fails, Save says why

  // The advisory lock: a copy of the game that cannot take it only reads. A folder where no
  // lock file can be made cannot be saved to either, and Save will say why.
  const fs::path lockFile = dir / "prefs.json.lock";
  _lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (_lockFd < 0) _openProblem = "cannot write in the save folder " + dir.string() + ": " + Why(errno);
  if (_lockFd >= 0 && ::flock(_lockFd, LOCK_EX | LOCK_NB) != 0) {
    _readOnlyReason = "another copy of the game is using the save folder " + dir.string();
    ::close(_lockFd);
    _lockFd = -1;
  }
  const bool writer = _readOnlyReason.empty();

  // A link to the store is followed, and kept: saving replaces what it points at.
  if (fs::is_symlink(fs::symlink_status(_file, ec))) {
    fs::path to = fs::read_symlink(_file, ec);
    if (!ec) _target = to.is_absolute() ? to : dir / to;
  }
  std::string text;
  const ReadResult read = ReadRegularFile(_target, text);
  if (read == ReadResult::Missing) {
    if (writer) RemoveStaleTemporaries();
    return;
  }
  if (read == ReadResult::Ok && Parse(text)) {
    if (writer) RemoveStaleTemporaries();
    return;
  }
  _values.clear();
  if (!writer) return;  // the copy that holds the folder decides what happens to the file
  MoveAside();
  RemoveStaleTemporaries();
}

bool Preferences::Parse(const std::string& text) {
  Json j;
  std::string error;
  if (!ParseJsonText(text, j, error, {.allowComments = false}) || !j.is_object()) return false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Json& v = it.value();
    if (!v.is_object() || v.size() != 2 || !v.contains("t") || !v.contains("v") || !v["t"].is_string()) return false;
    const std::string t = v["t"].get<std::string>();
    const Json& value = v["v"];
    if (t == "i" && value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
        value.get<std::int64_t>() <= INT32_MAX) {
      _values[it.key()] = value.get<int>();
    } else if (t == "f" && value.is_number() && std::isfinite(static_cast<float>(value.get<double>()))) {
      _values[it.key()] = value.get<float>();
    } else if (t == "s" && value.is_string()) {
      _values[it.key()] = value.get<std::string>();
    } else {
      return false;
    }
  }
  return true;
}

void Preferences::MoveAside() {
  // Keep the unreadable file for whoever wants to rescue it; start from defaults.
  std::error_code ec;
  fs::path aside = _file;
  aside += ".unreadable-" + Timestamp();
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = _file;
    aside += ".unreadable-" + Timestamp() + "-" + std::to_string(n);
  }
  // The link itself goes aside when the store is one: what it points at stays untouched.
  fs::rename(_file, aside, ec);
  if (ec) {
    _lastError = "could not move aside " + _file.string() + ": " + ec.message();
    _readOnlyReason = "the unreadable save file " + _file.string() + " could not be moved aside";
    return;
  }
  _target = _file;
  _movedAside = aside;
  FsyncDirectory(_file.parent_path());
}

void Preferences::RemoveStaleTemporaries() {
  // Only the copy holding the lock writes temporaries, so any left are from a killed game.
  std::error_code ec;
  const std::string prefix = _target.filename().string() + ".tmp";
  for (const auto& e : fs::directory_iterator(_target.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) fs::remove(e.path(), ec);
  }
}

fs::path Preferences::KeepCopyAside() {
  std::string text;
  if (_file.empty() || ReadRegularFile(_target, text) != ReadResult::Ok) {
    _lastError = "the save file could not be read again to keep a copy";
    _readOnlyReason = _lastError;
    return {};
  }
  fs::path aside = _file;
  aside += ".unreadable-" + Timestamp();
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = _file;
    aside += ".unreadable-" + Timestamp() + "-" + std::to_string(n);
  }
  if (const int err = WriteNewFile(aside, text)) {
    _lastError = "could not keep a copy of the save file: " + Why(err);
    _readOnlyReason = _lastError;
    return {};
  }
  FsyncDirectory(_file.parent_path());
  return aside;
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

fs::path Preferences::temporaryFile() const {
  fs::path t = _target;
  t += _tmpSuffix;
  return t;
}

bool Preferences::WriteTemporary() {
  if (_file.empty()) {
    _lastError = "no preference file is open";
    return false;
  }
  if (!_readOnlyReason.empty()) {
    _lastError = _readOnlyReason;
    return false;
  }
  Json j = Json::object();
  for (const auto& [k, v] : _values) {
    if (auto* i = std::get_if<int>(&v)) j[k] = {{"t", "i"}, {"v", *i}};
    else if (auto* f = std::get_if<float>(&v)) j[k] = {{"t", "f"}, {"v", *f}};
    else j[k] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
  }
  if (const int err = WriteNewFile(temporaryFile(), j.dump(1, ' ', false, Json::error_handler_t::replace))) {
    _lastError = "cannot write " + temporaryFile().string() + ": " + Why(err);
    return false;
  }
  return true;
}

bool Preferences::CommitTemporary() {
  if (::rename(temporaryFile().c_str(), _target.c_str()) != 0) {
    _lastError = "cannot replace " + _target.string() + ": " + Why(errno);
    ::unlink(temporaryFile().c_str());
    return false;
  }
  FsyncDirectory(_target.parent_path());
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
