#pragma once
// What --console, --console-socket, --record, --replay and --log-level add to a run, behind
// a few calls from the frame loop so GameApp stays about the game itself.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/InputRecording.h"

namespace df {
class Engine;
class InputSource;
}  // namespace df
class GameRuntime;
class ConsoleSession;
class GameEventLog;

class Automation {
 public:
  // Before anything is built: reads a replay and takes the run's settings from it (seed,
  // level, scene, size, fixed time step; saves stay in memory). False with one line.
  bool Prepare(AppOptions& options, std::string& error);
  // The save folder the run uses (empty: preferences in memory).
  std::filesystem::path SaveDir(const AppOptions& options) const;
  // Opens the log file; before the engine, so its start-up reports land there too.
  void StartLog(const AppOptions& options);

  // The input of a replay, handed to the runtime in place of the window's.
  df::InputSource* ReplaySource(df::Engine& engine);

  // Once the runtime exists, before the first scene loads: the recording's starting state,
  // the recorder, the console. False with one line.
  bool Start(const AppOptions& options, df::Engine& engine, GameRuntime& runtime, std::string& error);

  // What the game does while the console holds it between steps; false stops it.
  void SetIdle(std::function<bool()> idle);

  // The frame loop's hooks. BeforeFrame false: stop.
  bool BeforeFrame();
  void AfterFrame();
  bool stepping() const;  // frames are stepped by the console at 1/60 s
  // A console may read the last frame's image, so its swap waits until the next frame.
  bool readsFrames() const { return _console != nullptr; }
  std::optional<std::int64_t> frameLimit() const { return _frameLimit; }

  // After the last frame, before shutdown: prints the end state, closes the recording, and
  // compares a replay with its recording. Returns a non-zero exit code on a mismatch.
  int Finish(df::Engine& engine);
  // Lets go of everything that holds the engine; before the engine goes, on every path out.
  void Detach();

  Automation();
  ~Automation();

 private:
  bool _recording = false, _replaying = false, _consoleOnStdio = false;
  Recording _replay;
  std::unique_ptr<InputRecorder> _recorder;
  std::unique_ptr<df::InputSource> _replaySource;
  std::unique_ptr<ConsoleSession> _console;
  std::unique_ptr<GameEventLog> _eventLog;
  std::optional<std::int64_t> _frameLimit;
};
