#include "engine/platform/MainLoopQueue.h"

#include "engine/core/Engine.h"

namespace df {

MainLoopQueue::MainLoopQueue(Engine& engine) : _engine(engine) {
  _engine.SetService<MainLoopQueue>(this);
  _engine.AddSystem(*this);
}

MainLoopQueue::~MainLoopQueue() {
  _engine.RemoveSystem(*this);
  if (_engine.GetService<MainLoopQueue>() == this) _engine.SetService<MainLoopQueue>(nullptr);
}

void MainLoopQueue::Post(std::function<void()> work) {
  std::lock_guard lock(_mutex);
  _posted.push_back(std::move(work));
}

void MainLoopQueue::RunPosted() {
  {
    std::lock_guard lock(_mutex);
    if (_posted.empty()) return;
    _running.swap(_posted);
  }
  // Outside the lock: a posted function may post again (it then runs next frame).
  for (auto& work : _running) {
    if (work) work();
  }
  _running.clear();
}

}  // namespace df
