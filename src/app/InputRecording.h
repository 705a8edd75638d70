#pragma once
// --record and --replay. A recording is JSON lines: a header with what the run started from
// (seed, level, scene, screen size, the device clock and the starting save record), then one
// line per input event with the frame it was fed in, then an end line with the frame count
// and the end-state hash. Lines are written as they happen, so a run that crashes still
// leaves a recording up to that frame.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Preferences.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Application.h"

namespace df {
class Engine;
}

struct RecordingHeader {
  std::uint64_t seed = 1;
  std::optional<int> level;
  std::string scene = "Splash";
  int width = 1280;
  int height = 720;
  bool autoplay = false;  // the bot's steering is in the events; a replay does not run it
  df::LocalDateTime clock;
  std::optional<std::string> saveRecord;  // the "All" preference at the start, if there was one
  // The other preference keys at the start; the user id is kept as a placeholder of the same
  // form, since only whether it exists changes the run.
  std::vector<std::pair<std::string, df::Preferences::Value>> otherPrefs;
};

struct RecordedEvent {
  std::int64_t frame = 0;
  df::InputEvent event;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedEvent> events;
  std::optional<std::int64_t> endFrame;
  std::string endHash;
};

// Reads a whole recording; false with "line N: reason" in `error`.
bool ReadRecording(const std::filesystem::path& file, Recording& out, std::string& error);

class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  bool Open(const std::filesystem::path& file, const RecordingHeader& header, std::string& error);
  void Add(std::int64_t frame, const df::InputEvent& e);
  void Finish(std::int64_t frames, const std::string& hash);

 private:
  void WriteLine(const std::string& line);
  std::FILE* _file = nullptr;
};

// Feeds a recording's events in the frames they were recorded in.
class ReplayInputSource : public df::InputSource {
 public:
  ReplayInputSource(const df::Engine& engine, std::vector<RecordedEvent> events)
      : _engine(engine), _events(std::move(events)) {}
  void Poll(df::Input& input) override;
  std::int64_t lastFrame() const { return _events.empty() ? 0 : _events.back().frame; }

 private:
  const df::Engine& _engine;
  std::vector<RecordedEvent> _events;
  size_t _next = 0;
};
