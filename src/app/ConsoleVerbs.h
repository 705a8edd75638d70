#pragma once
// The console's verbs: each reads its request's members and fills the answer, or throws
// ConsoleError with a one-line reason that becomes the error answer.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/InputEvent.h"

namespace df {
class Engine;
}
class GameRuntime;

struct ConsoleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the verbs may change about the frame loop.
struct ConsoleFrameControl {
  bool running = false;          // frames run freely; else only when stepped
  std::int64_t stepsLeft = 0;    // frames still to run for the step being answered
  bool deferAnswer = false;      // set by "step": answered once stepsLeft reaches 0
  bool quit = false;
  struct Scheduled {
    std::int64_t frame;  // the frame count of the frame that feeds it
    df::InputEvent event;
  };
  std::vector<Scheduled> scheduled;
  bool padConnected = false;     // the console's own gamepad, for sticks and axes
  bool recording = false;        // --record: only input reaches the recording
};

struct ConsoleContext {
  df::Engine& engine;
  GameRuntime& runtime;
  std::filesystem::path saveDir;
  ConsoleFrameControl& frames;
};

using ConsoleJson = nlohmann::ordered_json;

// False when there is no verb of that name.
bool RunConsoleVerb(ConsoleContext& ctx, const std::string& verb, const ConsoleJson& request, ConsoleJson& answer);
std::vector<std::string> ConsoleVerbNames();

// Pad instance id of the console's gamepad; no real pad is given one this high.
constexpr int kConsolePad = 9001;
