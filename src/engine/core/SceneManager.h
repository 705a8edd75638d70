#pragma once
// Scene loading by name over several frames, with progress. The new scene replaces the
// loaded ones at the end of a frame; objects kept across loads stay.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace df {

class World;
class Resources;
class GameObject;
struct Scene;

class AsyncOperation {
 public:
  float progress() const { return _progress; }
  bool isDone() const { return _done; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return _scene; }
  // Set when the scene file could not be built; the current scene then stays.
  const std::string& error() const { return _error; }

 private:
  friend class SceneManager;
  std::string _scene;
  int _stage = 0;
  float _progress = 0.0f;
  bool _done = false;
  std::string _error;
  std::vector<GameObject*> _staged;
};

class SceneManager {
 public:
  SceneManager(World& world, Resources& resources) : _world(world), _resources(resources) {}
  ~SceneManager();

  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Loads at once, replacing the current scene; throws ContentError for bad content.
  void LoadScene(const std::string& name);
  // Advances loads in progress; called once a frame at its end.
  void Update();

  Scene& activeScene();
  bool isLoading() const { return !_ops.empty(); }
  // Called after a scene became active (systems rebuild per-scene state such as navigation).
  std::function<void(Scene&)> onSceneLoaded;
  // Called with the message when a scene file fails to load.
  std::function<void(const std::string&)> onLoadError;

 private:
  void Switch(AsyncOperation& op);

  World& _world;
  Resources& _resources;
  std::vector<std::shared_ptr<AsyncOperation>> _ops;
};

}  // namespace df
