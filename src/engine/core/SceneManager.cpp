/*
 * Replaces the loaded scenes, either at once through LoadScene or in steps through Update. A
 * queued operation has its objects built in stage 1, switches in stage 2 and ends in stage 3.
 * Building comes before Switch unloads anything, so a ContentError leaves the current scenes in
 * place.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/ContentError.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace df {

SceneManager::~SceneManager() = default;

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->_scene = name;
  _ops.push_back(op);
  return op;
}

void SceneManager::Switch(AsyncOperation& op) {
  // Everything not kept across loads goes, with its OnDisable and OnDestroy.
  std::vector<Scene*> old;
  // Collected first, so that unloading does not happen while this list is being walked.
  for (auto& s : _world.scenes()) {
    if (!s->persistent) old.push_back(s.get());
  }
  for (Scene* s : old) _world.UnloadScene(*s);
  Scene* scene = _world.CreateScene(op._scene);
  _world.SetActiveScene(*scene);
  _world.ActivateRoots(*scene, op._staged);
  op._staged.clear();
  if (onSceneLoaded) onSceneLoaded(*scene);
}

void SceneManager::LoadScene(const std::string& name) {
  AsyncOperation op;
  op._scene = name;
  op._staged = _resources.BuildScene(name);
  Switch(op);
}

void SceneManager::Update() {
  if (_ops.empty()) return;
  // One load at a time, in request order: parse, build, then switch.
  auto op = _ops.front();
  switch (op->_stage) {
    case 0:
      op->_progress = 0.1f;
      op->_stage = 1;
      break;
    case 1:
      try {
        op->_staged = _resources.BuildScene(op->_scene);
        op->_progress = 0.9f;
        op->_stage = 2;
      } catch (const ContentError& e) {
        op->_error = e.what();
        op->_stage = 3;
        // Removed before the callback, so a failed load does not block those queued behind it.
        _ops.erase(_ops.begin());
        if (onLoadError) onLoadError(op->_error);
        return;
      }
      break;
    case 2:
      // Until activation is allowed, the operation stays in front and later requests wait.
      if (!op->allowSceneActivation) break;
      Switch(*op);
      op->_progress = 1.0f;
      op->_done = true;
      op->_stage = 3;
      _ops.erase(_ops.begin());
      break;
    default:
      break;
  }
}

Scene& SceneManager::activeScene() { return _world.activeScene(); }

}  // namespace df
