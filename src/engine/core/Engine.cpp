#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/CoreTypes.h"

namespace df {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(const EngineOptions& options)
    : random(options.seed), soundRandom(options.seed ^ 0x50D5EEDull), _options(options) {
  DF_ASSERT(!g_current && "one engine at a time");
  g_current = this;
  world.scheduler = &scheduler;
  RegisterCoreTypes(types);
  if (!options.dataDir.empty()) resources.SetDataRoot(options.dataDir);
  if (!options.saveDir.empty()) prefs.Open(options.saveDir);
  scenes.onSceneLoaded = [this](Scene& s) {
    for (EngineSystem* sys : _systems) sys->OnSceneLoaded(s);
  };
}

Engine::~Engine() {
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
  DF_ASSERT(g_current && "no engine");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::AddSystem(EngineSystem& system) { _systems.push_back(&system); }

void Engine::RemoveSystem(EngineSystem& system) {
  _systems.erase(std::remove(_systems.begin(), _systems.end(), &system), _systems.end());
}

void Engine::RunFixedSteps() {
  _fixedAccumulator += time.deltaTime;
  const float frameDelta = time.deltaTime;
  int steps = 0;
  while (_fixedAccumulator + 1e-9 >= time.fixedDeltaTime && steps < maxFixedStepsPerFrame) {
    _fixedAccumulator -= time.fixedDeltaTime;
    ++steps;
    time.inFixedTimeStep = true;
    time.deltaTime = time.fixedDeltaTime;
    time.fixedTime += time.fixedDeltaTime;
    world.DispatchFixedUpdate();
    for (EngineSystem* s : _systems) s->FixedStep(time.fixedDeltaTime);
    for (EngineSystem* s : _systems) s->AfterFixedStep();
    time.inFixedTimeStep = false;
    time.deltaTime = frameDelta;
  }
  if (steps == maxFixedStepsPerFrame) _fixedAccumulator = 0.0;  // drop the backlog, never spiral
}

// The frame order, top to bottom.
void Engine::RunFrame(float realDeltaSeconds) {
  realDeltaSeconds = std::max(0.0f, realDeltaSeconds);
  ++time.frameCount;
  time.unscaledDeltaTime = std::min(realDeltaSeconds, time.maximumDeltaTime);
  time.deltaTime = time.unscaledDeltaTime * time.timeScale;
  time.unscaledTime += realDeltaSeconds;
  time.time += time.deltaTime;
  world.SetClock(time.time);

  // 1. platform events and input
  for (EngineSystem* s : _systems) s->BeginFrame();
  // 2. fixed steps due: physics-step callbacks, the physics step, trigger callbacks
  RunFixedSteps();
  // 3. frame callbacks, with navigation agents stepped just before them
  for (EngineSystem* s : _systems) s->PreUpdate(time.deltaTime);
  world.DispatchUpdate();
  for (EngineSystem* s : _systems) s->Update(time.deltaTime);
  // 4. animation
  for (EngineSystem* s : _systems) s->Animate(time.deltaTime);
  // 5. named calls and routines that are due, and tweens
  scheduler.RunDueInvokes();
  scheduler.RunRoutines();
  tweens.Update(time.deltaTime);
  // 6. late-frame callbacks
  world.DispatchLateUpdate();
  for (EngineSystem* s : _systems) s->LateUpdate(time.deltaTime);
  // 7. render and audio
  for (EngineSystem* s : _systems) s->Present();
  // 8. destruction requested during the frame; the scene switch when a load has finished
  world.FlushDestroyed(time.time);
  scenes.Update();
  for (EngineSystem* s : _systems) s->EndFrame();
}

void Engine::Pause(bool paused) { world.DispatchApplicationPause(paused); }

void Engine::Quit() { _quitRequested = true; }

void Engine::Shutdown() {
  if (_shutDown) return;
  _shutDown = true;
  world.DispatchApplicationQuit();
}

}  // namespace df
