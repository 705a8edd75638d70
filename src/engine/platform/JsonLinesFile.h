#pragma once
// An append-only file of JSON lines written off the frame: Append only queues the record;
// a worker thread wakes at a fixed interval (or when flushed), formats the queued records
// and appends them. The file is capped in size with one rotation (file -> file.1). A write
// that fails is counted, never thrown: the first failure's message is kept for the main loop
// to report once.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Analytics.h"

namespace df {

struct JsonLinesRecord {
  std::chrono::system_clock::time_point time;
  std::shared_ptr<const std::string> session;
  std::shared_ptr<const std::string> user;  // null: no user member
  std::string name;
  AnalyticsParams params;
};

struct JsonLinesOptions {
  std::filesystem::path file;
  std::uintmax_t maxBytes = 1u << 20;
  std::chrono::milliseconds flushInterval{250};
  size_t maxQueued = 10000;  // beyond this, records are dropped and counted as failed
};

class JsonLinesFile {
 public:
  explicit JsonLinesFile(JsonLinesOptions options);
  ~JsonLinesFile();  // writes what is queued, then stops the worker
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // Any thread; takes a lock for a moment and never touches the disk.
  void Append(JsonLinesRecord record);
  // Asks the worker to write now without waiting for it.
  void RequestFlush();
  // Waits until everything appended so far has been written or has failed.
  void Flush();

  const std::filesystem::path& file() const { return _options.file; }
  std::uint64_t failedRecords() const;
  // The first failure's message, handed out once.
  std::optional<std::string> TakeFirstFailure();

  // One record as the line the file holds (without the newline).
  static std::string FormatLine(const JsonLinesRecord& record);

 private:
  void Run();
  void Write(const std::vector<JsonLinesRecord>& batch);
  void Fail(size_t records, const std::string& why);

  JsonLinesOptions _options;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _written;
  std::vector<JsonLinesRecord> _queue;
  std::uint64_t _appended = 0;
  std::uint64_t _done = 0;
  std::uint64_t _failed = 0;
  std::optional<std::string> _firstFailure;
  bool _failureTaken = false;
  bool _flushRequested = false;
  bool _stop = false;
  std::thread _worker;  // last: starts once everything above exists
};

}  // namespace df
