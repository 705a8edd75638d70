#pragma once
// The engine's services and the frame loop. One Engine exists at a time; components reach
// it through Engine::Current().
#include <cstdint>
#include <filesystem>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace df {

struct EngineOptions {
  std::filesystem::path dataDir;
  std::filesystem::path saveDir;  // empty: preferences stay in memory
  std::uint64_t seed = 1;
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(const EngineOptions& options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  const EngineOptions& options() const { return _options; }
  bool headless() const { return _options.headless; }

  Time time;
  Random random;
  // Draws that only change what is heard (which variant of a sound plays). Whether a sound
  // plays, and for how long, depends on the sound bank a build found and on the player's
  // sound switch; kept off `random` so none of that moves the game's own draws.
  Random soundRandom;
  TypeRegistry types;
  World world;
  Scheduler scheduler{time};
  Resources resources{world, types};
  SceneManager scenes{world, resources};
  Tweens tweens;
  Preferences prefs;

  // Systems are not owned; they hook into the frame order in registration order.
  void AddSystem(EngineSystem& system);
  void RemoveSystem(EngineSystem& system);

  // Services by type, for modules the core does not know (physics, audio, input...).
  template <class T> void SetService(T* service) { _services[std::type_index(typeid(T))] = service; }
  template <class T> T* GetService() const {
    auto it = _services.find(std::type_index(typeid(T)));
    return it == _services.end() ? nullptr : static_cast<T*>(it->second);
  }

  // One frame, given the real seconds since the last one.
  void RunFrame(float realDeltaSeconds);

  // Application events.
  void Pause(bool paused);
  void Quit();  // asks the loop to stop; the quit callbacks run in Shutdown
  bool quitRequested() const { return _quitRequested; }
  void Shutdown();

  int targetFrameRate = -1;
  int maxFixedStepsPerFrame = 8;

 private:
  void RunFixedSteps();

  EngineOptions _options;
  std::vector<EngineSystem*> _systems;
  std::unordered_map<std::type_index, void*> _services;
  double _fixedAccumulator = 0.0;
  bool _quitRequested = false;
  bool _shutDown = false;
};

// Short forms used all over gameplay code.
inline Time& GameTime() { return Engine::Current().time; }
inline World& TheWorld() { return Engine::Current().world; }

}  // namespace df
