/*
 * Carries a recorded, replayed or console-driven run from its options to its exit code. Prepare
 * overwrites the options with a replay's header, so it has to run before anything reads them;
 * Start then puts the recorded preferences and clock in place, or captures the current ones into a
 * new recording. During the run the frame hooks pass straight to the console, and without one they
 * let the loop go on. Finish hashes the end state, which closes a recording or is checked against
 * a replay's, and then detaches.
 */
#include "app/Automation.h"

#include <cstdio>

#include "app/ConsoleSession.h"
#include "app/EndState.h"
#include "app/GameEventLog.h"
#include "app/GameRuntime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kSaveKey = "All";
// The value under this key is written to a recording as 32 zeros, so the player's real id stays
// out of the file.
constexpr const char* kUserIdKey = "UNIQUE_USER_ID";
constexpr const char* kLogFile = "dayfall.log";
}  // namespace

Automation::Automation() = default;
Automation::~Automation() = default;

bool Automation::Prepare(AppOptions& options, std::string& error) {
  _recording = !options.record.empty();
  _replaying = !options.replay.empty();
  _consoleOnStdio = options.console;
  if (!_replaying) return true;
  if (!ReadRecording(options.replay, _replay, error)) return false;
  const RecordingHeader& h = _replay.header;
  options.seed = h.seed;
  options.level = h.level;
  options.scene = h.scene;
  options.width = h.width;
  options.height = h.height;
  options.fixedDt = true;
  // The bot queues input of its own, which would mix with the recorded events, so it stays off
  // even if the recording was made with it.
  options.autoplay = false;
  // A recording cut short (a crash) has no end line: play it to its last event.
  _frameLimit = _replay.endFrame ? *_replay.endFrame : (_replay.events.empty() ? 0 : _replay.events.back().frame);
  // The frames option can only shorten a replay: with an end at frame 900, a request for 300 stops
  // at 300 and one for 2000 still stops at 900.
  if (options.frames && *options.frames < *_frameLimit) _frameLimit = *options.frames;
  return true;
}

std::filesystem::path Automation::SaveDir(const AppOptions& options) const {
  // A replay never touches the player's saves.
  if (_replaying) return options.saveDir;
  return options.saveDir.empty() ? DefaultSaveDir() : options.saveDir;
}

void Automation::StartLog(const AppOptions& options) {
  df::LogLevel level = df::LogLevel::Info;
  df::ParseLogLevel(options.logLevel, level);
  df::SetLogLevel(level);
  const std::filesystem::path dir = SaveDir(options);
  // The folder is empty for a replay that was given none, and such a run gets no log file.
  if (dir.empty()) return;
  std::string error;
  // A log file that cannot be opened costs only a warning; the run goes on.
  if (!df::OpenLogFile(dir / kLogFile, &error)) df::LogWarn(error);
}

df::InputSource* Automation::ReplaySource(df::Engine& engine) {
  if (!_replaying) return nullptr;
  // Built on the first call and owned here; later calls return the same source.
  if (!_replaySource) _replaySource = std::make_unique<ReplayInputSource>(engine, _replay.events);
  return _replaySource.get();
}

bool Automation::Start(const AppOptions& options, df::Engine& engine, GameRuntime& runtime, std::string& error) {
  _eventLog = std::make_unique<GameEventLog>(engine);
  if (_replaying) {
    const RecordingHeader& h = _replay.header;
    // Preferences already loaded are dropped first, so a key the recorded run did not have cannot
    // linger and change the outcome.
    engine.prefs.DeleteAll();
    for (const auto& [key, value] : h.otherPrefs) {
      if (auto* i = std::get_if<int>(&value)) engine.prefs.SetInt(key, *i);
      else if (auto* f = std::get_if<float>(&value)) engine.prefs.SetFloat(key, *f);
      else engine.prefs.SetString(key, std::get<std::string>(value));
    }
    // With no save in the header the key stays absent, as it was when recording began.
    if (h.saveRecord) engine.prefs.SetString(kSaveKey, *h.saveRecord);
    runtime.app.PinClock(h.clock);
    df::LogInfo("replaying " + options.replay.string() + " (" + std::to_string(_replay.events.size()) + " events, " +
                std::to_string(*_frameLimit) + " frames)");
  }
  if (_recording) {
    RecordingHeader h;
    h.seed = options.seed;
    h.level = options.level;
    h.scene = options.scene;
    h.width = options.width;
    h.height = options.height;
    h.autoplay = options.autoplay;
    // The clock stands still for the recorded run, so its replay sees the same dates.
    h.clock = runtime.app.Now();
    runtime.app.PinClock(h.clock);
    // The save goes into its own header field, so the loop below skips its key.
    if (engine.prefs.HasKey(kSaveKey)) h.saveRecord = engine.prefs.GetString(kSaveKey);
    engine.prefs.ForEach([&](const std::string& key, const df::Preferences::Value& v) {
      if (key == kSaveKey) return;
      if (key == kUserIdKey) h.otherPrefs.emplace_back(key, std::string(32, '0'));
      else h.otherPrefs.emplace_back(key, v);
    });
    _recorder = std::make_unique<InputRecorder>();
    if (!_recorder->Open(options.record, h, error)) return false;
    InputRecorder* recorder = _recorder.get();
    // The hook holds a bare pointer to the recorder, which must therefore outlive the input that
    // feeds it. Each event is stamped with the frame count at the moment it arrives.
    runtime.input.input.onFeed = [recorder, &engine](const df::InputEvent& e) { recorder->Add(engine.time.frameCount, e); };
  }
  if (options.console || !options.consoleSocket.empty()) {
    // Driven from standard input, the game waits to be stepped; attached over a socket
    // alone, it plays on and the client looks in.
    _console = std::make_unique<ConsoleSession>(engine, runtime, SaveDir(options), !options.console);
    _console->SetRecording(_recording);
    if (options.console) _console->transport().ListenStdio();
    // On failure the console and the event log already exist, so the caller still has to call
    // Detach.
    if (!options.consoleSocket.empty() && !_console->transport().ListenSocket(options.consoleSocket, error)) return false;
  }
  return true;
}

void Automation::SetIdle(std::function<bool()> idle) {
  // The console is created in Start, so a call made before that, or in a run without a console,
  // has no effect.
  if (_console) _console->idle = std::move(idle);
}

bool Automation::BeforeFrame() { return !_console || _console->BeforeFrame(); }

void Automation::AfterFrame() {
  if (_console) _console->AfterFrame();
}

bool Automation::stepping() const { return _console && _console->stepping(); }

int Automation::Finish(df::Engine& engine) {
  int code = 0;
  if (_recording || _replaying) {
    const EndState end = CaptureEndState(engine);
    const std::int64_t frames = engine.time.frameCount;
    // Standard output belongs to the console's answers when it serves there.
    std::FILE* out = _consoleOnStdio ? stderr : stdout;
    std::fprintf(out, "end state %s after %lld frames (%d characters)\n", end.HashText().c_str(),
                 static_cast<long long>(frames), end.characters);
    // What the hash covers, for a diff of two runs that differ.
    size_t from = 0;
    while (from < end.text.size()) {
      const size_t nl = end.text.find('\n', from);
      // For a last line without a newline, nl is npos and the count comes out huge; substr cuts it
      // to what is left.
      df::LogDebug("end state: " + end.text.substr(from, nl - from));
      from = nl == std::string::npos ? end.text.size() : nl + 1;
    }
    if (_recorder) _recorder->Finish(frames, end.HashText());
    // A recording without an end hash has nothing to compare with, and its replay returns 0.
    if (_replaying && !_replay.endHash.empty()) {
      if (_replay.endHash == end.HashText()) {
        std::fprintf(out, "replay matches the recording\n");
      } else {
        std::fprintf(out, "replay ended in another state than the recording (%s)\n", _replay.endHash.c_str());
        code = 3;
      }
    }
    std::fflush(out);
  }
  Detach();
  return code;
}

// Safe to call again after Finish has done so, since the pointers are empty by then and each step
// does nothing.
void Automation::Detach() {
  if (_console) _console->Close();
  _console.reset();
  _eventLog.reset();
}
