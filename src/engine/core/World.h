#pragma once
// Owns every live object, runs activation and the lifecycle, and keeps the per-callback
// lists the frame loop walks. Template prototypes live here too, outside every scene.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace df {

struct ComponentType;
struct CloneContext;
class Scheduler;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new active object in the active scene (or under `parent`, in its scene).
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // A new object outside every scene: it never runs and serves as a template original.
  GameObject* CreatePrototype(std::string name, Transform* parent = nullptr);

  // A copy of a prototype tree that stays a prototype, for templates nesting templates.
  GameObject* ClonePrototype(const GameObject& original, Transform* parent);

  // Copies an object tree into the active scene (or under `parent`). References inside the
  // tree point into the copy; the copy runs Awake/OnEnable at once when active.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);

  // Destruction happens at the end of the frame (or after `delay` game seconds).
  void Destroy(GameObject* go, float delay = 0.0f);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* go);
  void DestroyImmediate(Component* c);
  void FlushDestroyed(double gameTime);
  void SetClock(double gameTime) { _now = gameTime; }

  void DontDestroyOnLoad(GameObject* go);

  // Lookup of live objects in the loaded scenes.
  template <class T> T* FindObjectOfType(bool includeInactive = false) const;
  template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  // Several tags in one walk of the objects: outs[i] gets what FindGameObjectsWithTag(tags[i])
  // would append, in the same order.
  void FindGameObjectsWithTags(std::span<const std::string_view> tags,
                               std::span<std::vector<GameObject*>* const> outs) const;
  // "Root/Child" from a scene root, active objects only.
  GameObject* Find(std::string_view path) const;

  // Scenes.
  Scene& activeScene() { return *_activeScene; }
  Scene& persistentScene() { return *_persistentScene; }
  Scene* CreateScene(std::string name);
  void SetActiveScene(Scene& s) { _activeScene = &s; }
  // Destroys every object of the scene at once (OnDisable, OnDestroy) and forgets it.
  void UnloadScene(Scene& s);
  // Moves staged roots into a live scene and wakes them.
  void ActivateRoots(Scene& s, const std::vector<GameObject*>& roots);
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return _scenes; }

  // Frame dispatch, used by the engine's frame loop.
  void RunPendingStarts();
  void DispatchFixedUpdate();
  void DispatchUpdate();
  void DispatchLateUpdate();
  void DispatchApplicationPause(bool paused);
  void DispatchApplicationQuit();

  // Routines of hidden and destroyed components are stopped through it when set.
  Scheduler* scheduler = nullptr;

  size_t liveObjectCount() const { return _objects.size(); }
  // Objects made since the world began: a frame that makes some is loading, not playing.
  std::uint64_t createdObjectCount() const { return _createdObjects; }
  // Counts components of the watched types as they join the live world, so a system whose
  // cached work reads them (the interface's glyphs) redoes it only when one came.
  void WatchJoins(const ComponentType& type);
  std::uint64_t watchedJoinCount() const { return _watchedJoins; }
  const std::vector<Component*>& liveComponents() const { return _liveComponents; }
  // Changes whenever a component joins or leaves the live list.
  std::uint64_t liveVersion() const { return _liveVersion; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  enum ListIndex { kFixedList = 0, kUpdateList = 1, kLateList = 2 };
  struct CallbackList {
    std::vector<Component*> items;
    bool hasHoles = false;
    int iterating = 0;
  };

  GameObject* NewObject(std::string name, Scene* scene, Transform* parent);
  GameObject* CloneTree(const GameObject& src, Transform* parent, Scene* scene, CloneContext& ctx,
                        std::vector<std::pair<Component*, const Component*>>& copies);
  void AttachComponent(GameObject& go, Component* c);
  void RefreshActivation(GameObject& go);
  void RefreshActivation(std::span<GameObject* const> roots);
  GameObject* Spawn(const GameObject& original, Transform* parent, const Vec3* position, const Quat* rotation);
  void SetComponentEnabled(Component& c, bool enabled);
  void DeliverEnable(Component& c);
  void DeliverDisable(Component& c);
  void Enlist(Component& c);
  void Delist(Component& c);
  void AddRoot(GameObject& go);
  void RemoveRoot(GameObject& go);
  void DestroyTree(GameObject& go);
  void DestroyComponentNow(Component& c);
  void Dispatch(ListIndex list, void (Component::*callback)());
  static void Compact(CallbackList& list, int listIndex);
  void SetSceneRecursive(GameObject& go, Scene* scene);
  void Enliven(Component& c);  // joins the live list

  std::vector<std::unique_ptr<GameObject>> _objects;
  // RefreshActivation's walk and change lists, one pair per nesting depth (an OnEnable may
  // activate more), kept so that switching objects on and off in play allocates nothing.
  struct ActivationScratch {
    std::vector<GameObject*> stack, changed;
  };
  std::deque<ActivationScratch> _activationScratch;
  std::size_t _activationDepth = 0;
  std::vector<Component*> _liveComponents;
  // Changes whenever _liveComponents does, so lookups over it can be remembered.
  std::uint64_t _liveVersion = 1;
  std::uint64_t _createdObjects = 0;
  std::vector<const ComponentType*> _watchedTypes;
  std::uint64_t _watchedJoins = 0;
  struct TypeLookup {
    const std::type_info* type = nullptr;
    std::uint64_t liveVersion = 0;
    void* found = nullptr;
  };
  mutable std::vector<TypeLookup> _typeLookups;
  TypeLookup& CachedLookup(const std::type_info& type) const;
  CallbackList _lists[3];
  std::vector<Ref<Component>> _pendingStarts;
  std::vector<Ref<Component>> _startBatch;  // RunPendingStarts' list, traded with the above
  bool _startsRunning = false;
  struct PendingDestroy {
    Ref<Object> target;  // a GameObject or a Component
    double dueTime;
    bool isObject;
  };
  std::vector<PendingDestroy> _pendingDestroy;
  std::vector<std::unique_ptr<Scene>> _scenes;
  Scene* _activeScene = nullptr;
  Scene* _persistentScene = nullptr;
  int _nextSceneHandle = 1;
  double _now = 0.0;
};

template <class T> T* World::FindObjectOfType(bool includeInactive) const {
  // Looked up by the game every frame, per character: the answer for hidden objects too
  // stands until a component joins or leaves the live list.
  if (includeInactive) {
    TypeLookup& cached = CachedLookup(typeid(T));
    if (cached.liveVersion == _liveVersion) return static_cast<T*>(cached.found);
    T* found = nullptr;
    for (Component* c : _liveComponents)
      if ((found = dynamic_cast<T*>(c))) break;
    cached.liveVersion = _liveVersion;
    cached.found = found;
    return found;
  }
  for (Component* c : _liveComponents) {
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T> void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (Component* c : _liveComponents) {
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
}

}  // namespace df
