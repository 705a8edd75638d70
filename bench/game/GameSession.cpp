/*
 * Runs a complete game without a window and measures its frames. The constructor wires engine,
 * runtime and launch settings together and asks for the first scene; StartLevel then steps frames
 * until the level exists, and Run times further frames and sorts their allocations. Call them in
 * that order, since Run counts each of its frames as in-level. A scene load error is kept in
 * _loadError and stops both loops. The frame count and end frame carry over between Run calls, and
 * Outcome reports the latter.
 */
#include "GameSession.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "HeapCounter.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelSession.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"

namespace dfbench {

namespace fs = std::filesystem;

std::string LevelOutcome::Describe() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "stage %d/%d %s%s end@%d targetsLeft %d killCoins %d health %.1f", stage, stages,
                finished ? "completed" : "open", playerDead ? " player-dead" : "", finishFrame, targetsLeft,
                killCoins, playerHealth);
  return buf;
}

GameSession::GameSession(int level, std::uint64_t seed, bool autoplay) {
  // Process id, level and seed keep concurrent runs apart, for example dayfall-bench-4242-1-7.
  _saveDir = fs::temp_directory_path() /
             ("dayfall-bench-" + std::to_string(::getpid()) + "-" + std::to_string(level) + "-" + std::to_string(seed));
  // Sessions repeated in one process with the same level and seed share this path, so saves left
  // there must go first.
  fs::remove_all(_saveDir);
  df::EngineOptions o;
  o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = _saveDir;
  o.seed = seed;
  _engine = std::make_unique<df::Engine>(o);
  const glm::ivec2 screen{1280, 720};
  _runtime = std::make_unique<GameRuntime>(*_engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen,
                                           nullptr, false, autoplay);
  _launch.level = level;
  // The engine is handed the address of a member, so this object must stay where it is until the
  // destructor withdraws the service.
  _engine->SetService<LevelLaunch>(&_launch);
  // Set before LoadScene, so that a failure of the very first load is recorded too.
  _engine->scenes.onLoadError = [this](const std::string& e) { _loadError = e; };
  _engine->scenes.LoadScene("Splash");
}

GameSession::~GameSession() {
  _engine->SetService<LevelLaunch>(nullptr);
  // The runtime was built on a reference to the engine, so it goes first.
  _runtime.reset();
  _engine.reset();
  fs::remove_all(_saveDir);
}

void GameSession::Frame() { _engine->RunFrame(1.0f / 60.0f); }

GamePlayManager* GameSession::gamePlay() const { return _engine->world.FindObjectOfType<GamePlayManager>(); }
LevelManager* GameSession::levelManager() const { return _engine->world.FindObjectOfType<LevelManager>(); }

bool GameSession::StartLevel(int limit) {
  for (int i = 0; i < limit && _loadError.empty(); ++i) {
    // Tested before stepping, so a session already in its level returns true without running a
    // frame.
    if (_engine->world.activeScene().name == "Level" && levelManager()) return true;
    Frame();
  }
  if (!_loadError.empty()) std::fprintf(stderr, "bench: %s\n", _loadError.c_str());
  return false;
}

FrameFigures GameSession::Run(int frames) {
  using Clock = std::chrono::steady_clock;
  FrameFigures f;
  GamePlayManager* gpm = gamePlay();
  // The manager is looked up once, but a frame may remove it, so the reference is tested again
  // after each one.
  const df::Ref<GamePlayManager> gpmRef(gpm);
  _frameMicros.clear();
  _frameMicros.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames && _loadError.empty(); ++i) {
    const std::uint64_t a0 = dfheap::Allocations();
    const std::uint64_t made = _engine->world.createdObjectCount();
    const bool ended = _endFrame >= 0;
    const auto t0 = Clock::now();
    Frame();
    const auto t1 = Clock::now();
    // Taken before the bookkeeping below, which therefore adds nothing to the frame's count.
    const std::uint64_t n = dfheap::Allocations() - a0;
    f.allocations += n;
    f.seconds += std::chrono::duration<double>(t1 - t0).count();
    _frameMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    ++f.frames;
    ++_inLevelFrames;
    if (_endFrame < 0 && gpmRef) {
      PlayerController* p = gpmRef->Player();
      // Counted from 1 across all Run calls: after Run(60), an end in the fifth frame of the next
      // call gives 65. Once set it stays.
      if (gpmRef->levelFinished || (p && p->_death)) _endFrame = _inLevelFrames;
    }
    // Each frame falls into exactly one group, so the three sums add up to f.allocations. The
    // frame in which the level ends already belongs to the last group.
    if (ended || _endFrame >= 0) {
      f.afterEndAllocations += n;
    } else if (_engine->world.createdObjectCount() != made) {
      f.loadingAllocations += n;
    } else {
      f.playAllocations += n;
      ++f.playFrames;
    }
  }
  if (!_frameMicros.empty()) {
    // With an even count this is the upper middle value: 10, 20, 30 and 40 give 30. nth_element
    // reorders _frameMicros, so frame order is lost here.
    auto mid = _frameMicros.begin() + static_cast<std::ptrdiff_t>(_frameMicros.size() / 2);
    std::nth_element(_frameMicros.begin(), mid, _frameMicros.end());
    f.medianMicros = *mid;
  }
  return f;
}

LevelOutcome GameSession::Outcome() const {
  LevelOutcome o;
  // Stays -1 while the level is undecided; a missing manager likewise leaves the defaults below.
  o.finishFrame = _endFrame;
  if (LevelManager* lm = levelManager()) {
    o.stage = lm->stageIndex;
    o.stages = static_cast<int>(lm->levelStages.size());
  }
  if (GamePlayManager* gpm = gamePlay()) {
    o.finished = gpm->levelFinished;
    for (const auto& t : gpm->StageTargets())
      if (t) ++o.targetsLeft;
    o.killCoins = gpm->Coins(CoinCounter::targetKill);
    if (PlayerController* p = gpm->Player()) {
      o.playerDead = p->_death;
      o.playerHealth = p->_health;
    }
  }
  return o;
}

}  // namespace dfbench
