#pragma once
// The whole game headless over the shipped content, started the way `dayfall --headless
// --level N --seed S` starts it, for the game benchmarks: frames are timed one by one and
// the heap allocations they make are counted.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "game/core/LevelLaunch.h"

class GamePlayManager;
class LevelManager;

namespace dfbench {

struct FrameFigures {
  int frames = 0;
  double seconds = 0.0;            // wall time inside RunFrame
  std::uint64_t allocations = 0;   // heap allocations inside RunFrame
  // Of those: in frames of play (before the day's end, making no objects), in frames that made
  // objects (a wave, a ragdoll), and from the day's end on (its report, the end screens).
  std::uint64_t playAllocations = 0, loadingAllocations = 0, afterEndAllocations = 0;
  int playFrames = 0;
  double medianMicros = 0.0;       // of single frames: steadier than the mean on a busy machine
  double MicrosPerFrame() const { return frames ? seconds * 1e6 / frames : 0.0; }
  double RealTimeFactor() const { return seconds > 0.0 ? frames / 60.0 / seconds : 0.0; }
  double AllocationsPerFrame() const { return frames ? double(allocations) / frames : 0.0; }
  double PlayAllocationsPerFrame() const { return playFrames ? double(playAllocations) / playFrames : 0.0; }
};

// Where a level stands: the stage reached, whether it was completed, whether the player died.
struct LevelOutcome {
  int stage = 0;
  int stages = 0;
  bool finished = false;
  bool playerDead = false;
  int finishFrame = -1;  // in-level frame at which the level was completed or lost
  int targetsLeft = 0;
  int killCoins = 0;
  float playerHealth = 0.0f;
  std::string Describe() const;
};

class GameSession {
 public:
  GameSession(int level, std::uint64_t seed, bool autoplay);
  ~GameSession();

  // Runs frames until the level has been built; false if it never was.
  bool StartLevel(int limit = 1500);
  // In-level frames at the fixed 60 Hz step, timed and counted.
  FrameFigures Run(int frames);
  LevelOutcome Outcome() const;

  df::Engine& engine() { return *_engine; }
  GamePlayManager* gamePlay() const;
  LevelManager* levelManager() const;

 private:
  void Frame();

  std::filesystem::path _saveDir;
  std::unique_ptr<df::Engine> _engine;
  std::unique_ptr<GameRuntime> _runtime;
  LevelLaunch _launch;
  std::string _loadError;
  std::vector<double> _frameMicros;
  int _inLevelFrames = 0;
  int _endFrame = -1;
};

}  // namespace dfbench
