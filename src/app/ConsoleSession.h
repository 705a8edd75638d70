#pragma once
// --console and --console-socket: JSON-line requests served between frames. Each request is
// an object with a "verb" (and an optional "id", echoed back); each gets exactly one answer,
// {"ok": true, ...} or {"ok": false, "error": "..."}, in the order asked. A "step" is answered
// when its frames have run; requests behind it wait for that answer.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ConsoleTransport.h"
#include "app/ConsoleVerbs.h"

namespace df {
class Engine;
}
class GameRuntime;

class ConsoleSession {
 public:
  // `running`: frames run freely from the start (else only when stepped).
  ConsoleSession(df::Engine& engine, GameRuntime& runtime, std::filesystem::path saveDir, bool running);

  ConsoleTransport& transport() { return _transport; }
  void SetRecording(bool on) { _frames.recording = on; }
  // Called while the game waits to be stepped (a window pumps its events there); false stops
  // the game, as a closed window does.
  std::function<bool()> idle;

  // Serves requests until a frame is due. False when the game is to stop: "quit", or the
  // standard-input client went away with nothing else to serve.
  bool BeforeFrame();
  // After a frame: counts down a step and answers it when done.
  void AfterFrame();
  // The game ends: a step still running is answered with where it stopped, requests still
  // waiting are answered with an error, so every request keeps its one answer.
  void Close();
  // Frames the console steps run at the fixed 1/60 s.
  bool stepping() const { return !_frames.running; }

  // One request line to its answer; public for tests of the protocol.
  nlohmann::ordered_json Answer(const std::string& line, bool tooLong);

 private:
  void Serve(const ConsoleRequest& r);
  void FeedScheduledInput();

  df::Engine& _engine;
  GameRuntime& _runtime;
  ConsoleFrameControl _frames;
  ConsoleContext _ctx;
  ConsoleTransport _transport;
  std::deque<ConsoleRequest> _waiting;
  // The step being run: who asked and the answer it will get.
  int _stepClient = -1;
  nlohmann::ordered_json _stepAnswer;
};
