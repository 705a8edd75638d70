/*
 * Callers push records into a queue under a mutex; one worker swaps the queue out, formats and
 * writes it with the lock released, then adds the count to _done and wakes whoever waits in Flush.
 * Failures end up in _failed and _firstFailure under the same mutex. The file is opened for each
 * write and closed again, so no handle is held between batches.
 */
#include "engine/platform/JsonLinesFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

namespace df {
namespace {

std::string UtcTimestamp(std::chrono::system_clock::time_point t) {
  // For example, 1500 ms after the epoch becomes 1970-01-01T00:00:01.500Z.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

}  // namespace

JsonLinesFile::JsonLinesFile(JsonLinesOptions options) : _options(std::move(options)) {
  _worker = std::thread([this] { Run(); });
}

JsonLinesFile::~JsonLinesFile() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_one();
  _worker.join();
}

void JsonLinesFile::Append(JsonLinesRecord record) {
  std::lock_guard lock(_mutex);
  ++_appended;
  if (_queue.size() >= _options.maxQueued) {
    // The disk has not kept up for a long while: drop rather than grow without bound.
    ++_done;
    ++_failed;
    if (!_firstFailure) _firstFailure = "too many events waiting for the disk";
    return;
  }
  _queue.push_back(std::move(record));
}

void JsonLinesFile::RequestFlush() {
  {
    std::lock_guard lock(_mutex);
    _flushRequested = true;
  }
  _wake.notify_one();
}

void JsonLinesFile::Flush() {
  std::unique_lock lock(_mutex);
  // Later appends do not move the target, so threads that keep appending cannot hold this call up
  // forever.
  const std::uint64_t target = _appended;
  _flushRequested = true;
  _wake.notify_one();
  _written.wait(lock, [&] { return _done >= target; });
}

std::uint64_t JsonLinesFile::failedRecords() const {
  std::lock_guard lock(_mutex);
  return _failed;
}

std::optional<std::string> JsonLinesFile::TakeFirstFailure() {
  std::lock_guard lock(_mutex);
  if (_failureTaken || !_firstFailure) return std::nullopt;
  _failureTaken = true;
  return _firstFailure;
}

std::string JsonLinesFile::FormatLine(const JsonLinesRecord& r) {
  nlohmann::ordered_json j;
  j["time"] = UtcTimestamp(r.time);
  j["session"] = r.session ? *r.session : std::string();
  if (r.user) j["user"] = *r.user;
  j["name"] = r.name;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParam& p : r.params) {
    // A repeated parameter name keeps its last value.
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  }
  j["parameters"] = std::move(params);
  // Names come from code and content; replace rather than throw on broken UTF-8.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesFile::Run() {
  std::unique_lock lock(_mutex);
  std::vector<JsonLinesRecord> batch;
  for (;;) {
    _wake.wait_for(lock, _options.flushInterval, [&] { return _stop || _flushRequested; });
    _flushRequested = false;
    // Swapping keeps the lock short and hands the emptied batch's storage back to the queue.
    batch.swap(_queue);
    const size_t taken = batch.size();
    const bool stopping = _stop;
    if (taken > 0) {
      // Write may call Fail, which takes this mutex itself, so holding it here would deadlock.
      lock.unlock();
      Write(batch);
      batch.clear();
      lock.lock();
    }
    _done += taken;
    _written.notify_all();
    // Records that arrived during the last write get another pass; with _stop set the wait returns
    // at once.
    if (stopping && _queue.empty()) return;
  }
}

void JsonLinesFile::Fail(size_t records, const std::string& why) {
  std::lock_guard lock(_mutex);
  _failed += records;
  if (!_firstFailure) _firstFailure = why;
}

void JsonLinesFile::Write(const std::vector<JsonLinesRecord>& batch) {
  const std::filesystem::path& file = _options.file;
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) size = 0;

  std::string text;
  size_t pending = 0;
  auto writeOut = [&]() {
    if (pending == 0) return;
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) {
      Fail(pending, std::strerror(errno));
    } else {
      const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
      // errno is saved after each step, since fflush and fclose may overwrite it; the message is
      // that of the first step that failed.
      const int writeErrno = errno;
      const bool flushed = std::fflush(f) == 0;
      const int flushErrno = errno;
      const bool closed = std::fclose(f) == 0;
      if (!wrote || !flushed || !closed) {
        Fail(pending, std::strerror(!wrote ? writeErrno : !flushed ? flushErrno : errno));
      } else {
        size += text.size();
      }
    }
    text.clear();
    pending = 0;
  };

  for (const JsonLinesRecord& r : batch) {
    std::string line = FormatLine(r);
    line += '\n';
    // Here size is what the file holds and text is what waits to be added. With maxBytes 100, size
    // 60, text 30 and a line of 20 the sum is 110, so the 30 are written before the rotation and
    // the line after it. With nothing written or waiting, a line goes in whole even if it alone
    // exceeds the cap.
    if (size + text.size() + line.size() > _options.maxBytes && size + text.size() > 0) {
      writeOut();
      // One rotation: the full file becomes file.1, replacing the older one.
      std::filesystem::path rotated = file;
      rotated += ".1";
      std::filesystem::rename(file, rotated, ec);
      size = 0;
    }
    text += line;
    ++pending;
  }
  writeOut();
}

}  // namespace df
