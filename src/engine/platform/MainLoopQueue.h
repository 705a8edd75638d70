#pragma once
// Work handed to the main loop from other threads (a service's answer). Post is safe from any
// thread; the posted functions run at the start of the next frame, in posting order, on the
// main loop, so they may touch game state.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace df {

class Engine;

class MainLoopQueue : public EngineSystem {
 public:
  explicit MainLoopQueue(Engine& engine);
  ~MainLoopQueue() override;

  void Post(std::function<void()> work);
  // Runs what has been posted so far; the frame does this in BeginFrame.
  void RunPosted();

  void BeginFrame() override { RunPosted(); }

 private:
  Engine& _engine;
  std::mutex _mutex;
  std::vector<std::function<void()>> _posted;
  std::vector<std::function<void()>> _running;
};

}  // namespace df
