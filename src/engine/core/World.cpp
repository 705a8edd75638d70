/*
 * Owns the scenes and game objects and drives component lifecycles. Creation and cloning build
 * objects first and then activate them through RefreshActivation, which delivers Awake and
 * OnEnable; Start waits in a queue until the next Dispatch, which then calls the per-frame
 * callbacks from slot-indexed lists. Destroy only queues, FlushDestroyed carries out what is due,
 * and DestroyImmediate runs the teardown callbacks before freeing. Callbacks may re-enter this
 * class, so flags are set before calls and rechecked after them. An object without a scene is a
 * prototype: its components stay asleep.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Scheduler.h"

namespace df {

World::World() {
  // The persistent scene is created first and stays at the front of _scenes, so Find searches it
  // before the others.
  _scenes.push_back(std::make_unique<Scene>());
  _persistentScene = _scenes.back().get();
  _persistentScene->handle = _nextSceneHandle++;
  _persistentScene->name = "DontDestroyOnLoad";
  _persistentScene->persistent = true;
  _activeScene = CreateScene("Untitled");
  // Room for a level's worth of per-frame callbacks, so components switched on in play join
  // their lists without allocating.
  for (CallbackList& list : _lists) list.items.reserve(4096);
  _pendingStarts.reserve(1024);
  _startBatch.reserve(1024);
}

World::~World() {
  // Tear down without callbacks: nothing may run while the engine goes away.
  for (auto& go : _objects) {
    go->_transform._children.clear();
    go->_transform._parent = nullptr;
  }
  _objects.clear();
}

Scene* World::CreateScene(std::string name) {
  _scenes.push_back(std::make_unique<Scene>());
  Scene* s = _scenes.back().get();
  s->handle = _nextSceneHandle++;
  s->name = std::move(name);
  return s;
}

GameObject* World::NewObject(std::string name, Scene* scene, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = go.get();
  // The object remembers its slot in _objects, which lets destruction remove it without a search.
  raw->_storageIndex = static_cast<int>(_objects.size());
  _objects.push_back(std::move(go));
  ++_createdObjects;
  // A parent's scene wins over the argument, so a tree does not span scenes. Nothing is activated
  // here; callers that want a live object run RefreshActivation afterwards.
  raw->_scene = parent ? parent->gameObject()._scene : scene;
  if (parent) {
    parent->_children.push_back(&raw->_transform);
    raw->_transform._parent = parent;
  } else {
    AddRoot(*raw);
  }
  return raw;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  GameObject* go = NewObject(std::move(name), _activeScene, parent);
  RefreshActivation(*go);
  return go;
}

GameObject* World::CreatePrototype(std::string name, Transform* parent) {
  return NewObject(std::move(name), nullptr, parent);
}

void World::AddRoot(GameObject& go) {
  if (go._scene && !go._transform._parent) go._scene->roots.push_back(&go);
}

void World::RemoveRoot(GameObject& go) {
  if (!go._scene) return;
  auto& r = go._scene->roots;
  r.erase(std::remove(r.begin(), r.end(), &go), r.end());
}

// Registers a component as belonging to a scene, whether or not its object is active. _liveIndex
// must match the position in _liveComponents, because removal swaps the last entry into that slot.
void World::Enliven(Component& c) {
  c._liveIndex = static_cast<int>(_liveComponents.size());
  _liveComponents.push_back(&c);
  ++_liveVersion;
  if (!_watchedTypes.empty() && std::find(_watchedTypes.begin(), _watchedTypes.end(), &c.Type()) != _watchedTypes.end())
    ++_watchedJoins;
  // Invoke counters for every named handler now, so the first invoke in play allocates none.
  const std::size_t handlers = c.Type().handlers.size();
  if (handlers && c._invokes.capacity() < handlers) c._invokes.reserve(handlers);
}

void World::WatchJoins(const ComponentType& type) {
  if (std::find(_watchedTypes.begin(), _watchedTypes.end(), &type) == _watchedTypes.end()) _watchedTypes.push_back(&type);
}

void World::SetSceneRecursive(GameObject& go, Scene* scene) {
  // Only a tree coming from outside any scene is enlivened. One that moves between scenes is
  // registered already, and a second entry would break its _liveIndex.
  const bool wasLive = go._scene != nullptr;
  go._scene = scene;
  if (!wasLive && scene) {
    for (auto& c : go._components) Enliven(*c);
  }
  for (Transform* child : go._transform._children) SetSceneRecursive(child->gameObject(), scene);
}

World::TypeLookup& World::CachedLookup(const std::type_info& type) const {
  for (TypeLookup& l : _typeLookups)
    if (*l.type == type) return l;
  _typeLookups.push_back({&type, 0, nullptr});
  return _typeLookups.back();
}

void World::AttachComponent(GameObject& go, Component* c) {
  c->_gameObject = &go;
  if (!go._scene) return;  // prototypes hold components that never run
  Enliven(*c);
  if (go._activeInHierarchy) {
    // On an inactive object Awake is left to the RefreshActivation that first switches it on. The
    // flag is set before the call so that a nested activation does not wake the component twice.
    c->_awoken = true;
    c->Awake();
    // Awake may have deactivated the object, disabled the component or already brought about its
    // OnEnable, hence the fresh checks.
    if (go._activeInHierarchy && c->_enabled && !c->_enableDelivered) DeliverEnable(*c);
  }
}

// Two passes: first every object whose state changes gets its new state, so that Awake and
// OnEnable see the whole tree as it now is; then the callbacks, each re-checking its object in
// case an earlier callback changed it again.
void World::RefreshActivation(GameObject& root) {
  GameObject* roots[] = {&root};
  RefreshActivation(roots);
}

void World::RefreshActivation(std::span<GameObject* const> roots) {
  // A deque keeps the outer levels' lists in place while a nested call adds its own.
  if (_activationDepth == _activationScratch.size()) _activationScratch.emplace_back();
  ActivationScratch& scratch = _activationScratch[_activationDepth++];
  // Gives the scratch level back on leaving, also when a callback throws.
  struct Leave {
    std::size_t& depth;
    ~Leave() { --depth; }
  } leave{_activationDepth};
  std::vector<GameObject*>& changed = scratch.changed;
  std::vector<GameObject*>& stack = scratch.stack;
  changed.clear();
  // Roots and children are pushed in reverse so that they pop in their own order: parents before
  // children, siblings from first to last.
  stack.assign(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    const Transform* p = go->_transform._parent;
    const bool want = go->_scene && go->_activeSelf && !go->_destroying &&
                      (!p || p->gameObject()._activeInHierarchy);
    if (want == go->_activeInHierarchy) continue;  // its subtree is unaffected
    go->_activeInHierarchy = want;
    changed.push_back(go);
    auto& ch = go->_transform._children;
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* go : changed) {
    const bool active = go->_activeInHierarchy;
    // Indexed with the size read again on each turn, because a callback may add components to this
    // object.
    for (size_t i = 0; i < go->_components.size(); ++i) {
      Component* c = go->_components[i].get();
      if (go->_activeInHierarchy != active) break;
      if (active) {
        if (!c->_awoken) {
          c->_awoken = true;
          c->Awake();
        }
        if (go->_activeInHierarchy && c->_enabled && !c->_enableDelivered) DeliverEnable(*c);
      } else {
        // Routines end on deactivation even for a disabled component, which gets no OnDisable
        // here.
        if (scheduler) scheduler->StopAll(*c);
        if (c->_enableDelivered) DeliverDisable(*c);
      }
    }
  }
}

void World::DeliverEnable(Component& c) {
  // Set before the call, so that an OnEnable which disables its own component gets a matching
  // OnDisable. The check below then keeps that component out of the callback lists.
  c._enableDelivered = true;
  c.OnEnable();
  if (!c._enableDelivered || c._destroyed) return;
  Enlist(c);
  // Queued on enabling until Start has run, so a component disabled before its Start gets another
  // chance the next time it is enabled.
  if (!c._started) _pendingStarts.emplace_back(&c);
}

void World::DeliverDisable(Component& c) {
  c._enableDelivered = false;
  Delist(c);
  c.OnDisable();
}

void World::SetComponentEnabled(Component& c, bool enabled) {
  if (c._enabled == enabled) return;
  c._enabled = enabled;
  // On an inactive object only the flag changes; RefreshActivation reads it when the object comes
  // on.
  if (!c._gameObject || !c._gameObject->_activeInHierarchy || !c._awoken || c._destroyed) return;
  if (enabled && !c._enableDelivered) DeliverEnable(c);
  if (!enabled && c._enableDelivered) DeliverDisable(c);
}

void World::Enlist(Component& c) {
  const std::uint32_t mask = c.Type().callbacks;
  // The order must agree with the ListIndex values that Dispatch uses to pick a list.
  static constexpr std::uint32_t bits[3] = {kCallbackFixedUpdate, kCallbackUpdate, kCallbackLateUpdate};
  for (int i = 0; i < 3; ++i) {
    // A slot of 0 or more means the component is already listed; adding it again would call it
    // twice a pass.
    if (!(mask & bits[i]) || c._listSlot[i] >= 0) continue;
    c._listSlot[i] = static_cast<int>(_lists[i].items.size());
    _lists[i].items.push_back(&c);
  }
}

void World::Delist(Component& c) {
  for (int i = 0; i < 3; ++i) {
    if (c._listSlot[i] < 0) continue;
    // The slot is emptied rather than erased, because a running Dispatch walks the list by index
    // and a shift would skip a component. Closing the gap waits until no pass is iterating.
    _lists[i].items[static_cast<size_t>(c._listSlot[i])] = nullptr;
    _lists[i].hasHoles = true;
    c._listSlot[i] = -1;
    if (_lists[i].iterating == 0) Compact(_lists[i], i);
  }
}

// Closes gaps while keeping the order, and rewrites the stored slots to match: A, null, C becomes
// A, C, with C's slot going from 2 to 1.
void World::Compact(CallbackList& list, int listIndex) {
  size_t out = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    c->_listSlot[listIndex] = static_cast<int>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.hasHoles = false;
}

void World::RunPendingStarts() {
  // The pending list and the batch trade places and keep their room; a nested call (a
  // Start that runs the starts itself) takes a list of its own.
  std::vector<Ref<Component>> nested;
  std::vector<Ref<Component>>& batch = _startsRunning ? nested : _startBatch;
  const bool outer = !_startsRunning;
  _startsRunning = true;
  struct Leave {
    bool& running;
    bool outer;
    ~Leave() {
      if (outer) running = false;
    }
  } leave{_startsRunning, outer};
  // Repeats until the queue stays empty, so components enabled by a Start also start before the
  // coming callbacks.
  while (!_pendingStarts.empty()) {
    batch.clear();
    batch.swap(_pendingStarts);
    for (auto& ref : batch) {
      Component* c = ref.Get();
      // A component enabled, disabled and enabled again can be queued twice; _started lets only
      // the first entry through. One that is disabled now is dropped.
      if (!c || c->_started || !c->_enableDelivered) continue;
      c->_started = true;
      c->Start();
    }
  }
  batch.clear();
}

void World::Dispatch(ListIndex index, void (Component::*callback)()) {
  RunPendingStarts();
  CallbackList& list = _lists[index];
  ++list.iterating;
  const size_t count = list.items.size();  // components enlisted now wait for the next pass
  for (size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    // A pass run from inside a Start can meet listed components whose own Start is still to come;
    // they are skipped.
    if (c && c->_started) (c->*callback)();
  }
  --list.iterating;
  if (list.iterating == 0 && list.hasHoles) Compact(list, index);
}

void World::DispatchFixedUpdate() { Dispatch(kFixedList, &Component::FixedUpdate); }
void World::DispatchUpdate() { Dispatch(kUpdateList, &Component::Update); }
void World::DispatchLateUpdate() { Dispatch(kLateList, &Component::LateUpdate); }

void World::DispatchApplicationPause(bool paused) {
  // The callbacks may create or destroy components and so reorder _liveComponents. The copy of
  // Refs keeps the walk steady, and Get filters out those that have died.
  std::vector<Ref<Component>> targets(_liveComponents.begin(), _liveComponents.end());
  for (auto& r : targets) {
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

void World::DispatchApplicationQuit() {
  std::vector<Ref<Component>> targets(_liveComponents.begin(), _liveComponents.end());
  for (auto& r : targets) {
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) c->OnApplicationQuit();
  }
}

// ---- instantiation ------------------------------------------------------------------------

GameObject* World::CloneTree(const GameObject& src, Transform* parent, Scene* scene, CloneContext& ctx,
                             std::vector<std::pair<Component*, const Component*>>& copies) {
  GameObject* go = NewObject(src.name, scene, parent);
  go->tag = src.tag;
  go->layer = src.layer;
  go->_activeSelf = src._activeSelf;
  go->_transform._localPosition = src._transform._localPosition;
  go->_transform._localRotation = src._transform._localRotation;
  go->_transform._localScale = src._transform._localScale;
  go->_transform._dirty = true;
  // The map leads from source ids to copies, for objects and components alike. Field copying waits
  // until the whole tree is in it, so a reference to a part cloned later can still be redirected.
  ctx.map[CloneContext::Key(src.id())] = go;
  for (const auto& sc : src._components) {
    const ComponentType& type = sc->Type();
    if (!type.create) continue;
    Component* c = type.create();
    c->_enabled = sc->_enabled;
    c->_gameObject = go;
    go->_components.emplace_back(c);
    ctx.map[CloneContext::Key(sc->id())] = c;
    copies.emplace_back(c, sc.get());
  }
  for (const Transform* child : src._transform._children) {
    CloneTree(child->gameObject(), &go->_transform, scene, ctx, copies);
  }
  return go;
}

GameObject* World::Spawn(const GameObject& original, Transform* parent, const Vec3* position,
                         const Quat* rotation) {
  CloneContext ctx;
  std::vector<std::pair<Component*, const Component*>> copies;
  // Built outside every scene, so nothing runs before all fields and references are in.
  GameObject* root = CloneTree(original, nullptr, nullptr, ctx, copies);
  for (auto& [dst, src] : copies) {
    if (src->Type().copyFields) src->Type().copyFields(*dst, *src, ctx);
  }
  // The scene is set only after the fields are copied. Under a prototype parent the copy gets no
  // scene and stays a prototype.
  if (parent) {
    root->_transform._parent = parent;
    parent->_children.push_back(&root->_transform);
    if (parent->gameObject()._scene) SetSceneRecursive(*root, parent->gameObject()._scene);
  } else {
    SetSceneRecursive(*root, _activeScene);
    AddRoot(*root);
  }
  // Placed before it wakes, so Awake already sees the final pose.
  if (position && rotation) root->_transform.SetPositionAndRotation(*position, *rotation);
  RefreshActivation(*root);
  return root;
}

GameObject* World::ClonePrototype(const GameObject& original, Transform* parent) {
  CloneContext ctx;
  std::vector<std::pair<Component*, const Component*>> copies;
  // Passing no scene keeps the copy dormant when it has no parent or a prototype parent; no
  // activation follows.
  GameObject* root = CloneTree(original, parent, nullptr, ctx, copies);
  for (auto& [dst, src] : copies) {
    if (src->Type().copyFields) src->Type().copyFields(*dst, *src, ctx);
  }
  return root;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  return Spawn(original, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  return Spawn(original, parent, &position, &rotation);
}

void World::ActivateRoots(Scene& s, const std::vector<GameObject*>& roots) {
  for (GameObject* go : roots) {
    SetSceneRecursive(*go, &s);
    AddRoot(*go);
  }
  // One activation over all roots, so Awake already finds objects under the other roots.
  RefreshActivation(roots);
}

// ---- destruction ----------------------------------------------------------------------------

void World::Destroy(GameObject* go, float delay) {
  if (!go || go->_destroyRequested) return;
  // Only an immediate request blocks later ones. After Destroy(go, 5), a plain Destroy(go) is
  // still queued and wins; the delayed entry then finds its target gone.
  if (delay <= 0.0f) go->_destroyRequested = true;
  // Delays count from the time of the last FlushDestroyed: with _now at 10, a delay of 2 falls due
  // at 12. Negative delays count as 0.
  _pendingDestroy.push_back({Ref<Object>(go), _now + std::max(0.0f, delay), true});
}

void World::Destroy(Component* c) {
  if (!c) return;
  _pendingDestroy.push_back({Ref<Object>(c), _now, false});
}

void World::FlushDestroyed(double gameTime) {
  // Updated even when nothing is queued, since Destroy measures delays from it.
  _now = gameTime;
  if (_pendingDestroy.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : _pendingDestroy) (p.dueTime <= gameTime ? due : later).push_back(p);
  // The queue is settled before anything is destroyed, so Destroy calls made by teardown callbacks
  // wait for a later flush.
  _pendingDestroy = std::move(later);
  for (auto& p : due) {
    Object* o = p.target.Get();
    // An earlier entry may have taken this target along, such as a child destroyed with its
    // parent.
    if (!o) continue;
    if (p.isObject) {
      DestroyImmediate(static_cast<GameObject*>(o));
    } else {
      DestroyImmediate(static_cast<Component*>(o));
    }
  }
}

void World::DestroyImmediate(GameObject* go) {
  if (!go || go->_destroying) return;
  // The list grows while it is walked, which puts parents ahead of their descendants. Marking the
  // whole subtree first makes RefreshActivation switch it off, and a repeated DestroyImmediate on
  // any part of it returns at once.
  std::vector<GameObject*> subtree{go};
  for (size_t i = 0; i < subtree.size(); ++i) {
    subtree[i]->_destroying = true;
    for (Transform* c : subtree[i]->_transform._children) subtree.push_back(&c->gameObject());
  }
  RefreshActivation(*go);  // OnDisable throughout
  for (GameObject* o : subtree) {
    for (auto& c : o->_components) {
      // A component that never woke gets no OnDestroy.
      if (c->_awoken && !c->_destroyed) {
        c->_destroyed = true;
        if (scheduler) scheduler->StopAll(*c);
        c->OnDestroy();
      }
    }
  }
  if (go->_transform._parent) {
    auto& siblings = go->_transform._parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &go->_transform), siblings.end());
    go->_transform._parent = nullptr;
  } else {
    RemoveRoot(*go);
  }
  // Children first, so no transform outlives its parent's bookkeeping.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->_components) {
      if (c->_liveIndex >= 0) {
        // The last live component fills the gap and takes over its index. When the removed one is
        // itself last, this only rewrites its own slot before the pop.
        Component* last = _liveComponents.back();
        _liveComponents[static_cast<size_t>(c->_liveIndex)] = last;
        last->_liveIndex = c->_liveIndex;
        _liveComponents.pop_back();
        ++_liveVersion;
        c->_liveIndex = -1;
      }
      Delist(*c);
    }
    o->_transform._children.clear();
    const size_t index = static_cast<size_t>(o->_storageIndex);
    // Taken out of _objects before it is freed, so the storage and its indexes are consistent
    // again by the time the destructor runs. Removing index 1 of 4 moves the object at 3 to 1.
    std::unique_ptr<GameObject> owned = std::move(_objects[index]);
    if (index + 1 != _objects.size()) {
      _objects[index] = std::move(_objects.back());
      _objects[index]->_storageIndex = static_cast<int>(index);
    }
    _objects.pop_back();
    owned.reset();
  }
}

void World::DestroyImmediate(Component* c) {
  if (!c || c->_destroyed) return;
  GameObject& go = *c->_gameObject;
  if (c->_enableDelivered) DeliverDisable(*c);
  // Set ahead of OnDestroy, so destroying the component again from there does nothing.
  c->_destroyed = true;
  if (scheduler) scheduler->StopAll(*c);
  if (c->_awoken) c->OnDestroy();
  Delist(*c);
  if (c->_liveIndex >= 0) {
    Component* last = _liveComponents.back();
    _liveComponents[static_cast<size_t>(c->_liveIndex)] = last;
    last->_liveIndex = c->_liveIndex;
    _liveComponents.pop_back();
    ++_liveVersion;
  }
  auto& list = go._components;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go || !go->_scene) return;
  // Works on the root, so calling this for a child keeps its whole tree.
  GameObject* root = &go->_transform.root().gameObject();
  if (root->_scene == _persistentScene) return;
  // Must come before the scene changes, because RemoveRoot looks in the list of the object's
  // current scene.
  RemoveRoot(*root);
  SetSceneRecursive(*root, _persistentScene);
  AddRoot(*root);
}

void World::UnloadScene(Scene& s) {
  // Destroying a root edits s.roots, and its callbacks may destroy other roots, so the walk uses a
  // copy of Refs.
  std::vector<Ref<GameObject>> roots(s.roots.begin(), s.roots.end());
  for (auto& r : roots) {
    if (GameObject* go = r.Get()) DestroyImmediate(go);
  }
  // Until another scene becomes active, parentless objects from CreateGameObject have no scene and
  // stay inactive.
  if (_activeScene == &s) _activeScene = nullptr;
  std::erase_if(_scenes, [&](auto& p) { return p.get() == &s; });
}

// ---- lookup ---------------------------------------------------------------------------------

GameObject* World::FindWithTag(std::string_view tag) const {
  // Goes by storage order, which destruction reshuffles, so with several matches the result need
  // not be the oldest object.
  for (auto& go : _objects) {
    if (go->_activeInHierarchy && go->tag == tag) return go.get();
  }
  return nullptr;
}

void World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (auto& go : _objects) {
    if (go->_activeInHierarchy && go->tag == tag) out.push_back(go.get());
  }
}

void World::FindGameObjectsWithTags(std::span<const std::string_view> tags,
                                    std::span<std::vector<GameObject*>* const> outs) const {
  // Results for tags[i] are appended to outs[i] in one walk over the objects. Existing contents
  // are kept, and a tag or list without a partner is ignored.
  const size_t n = std::min(tags.size(), outs.size());
  for (auto& go : _objects) {
    if (!go->_activeInHierarchy) continue;
    // Lengths first: most objects are untagged, and a length rarely matches.
    const std::string_view tag = go->tag;
    for (size_t i = 0; i < n; ++i) {
      if (tag.size() == tags[i].size() && std::char_traits<char>::compare(tag.data(), tags[i].data(), tag.size()) == 0)
        outs[i]->push_back(go.get());
    }
  }
}

GameObject* World::Find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (auto& scene : _scenes) {
    for (GameObject* root : scene->roots) {
      // Root names need not be unique: if the rest of the path fails under one root, the search
      // goes on with the next of that name. Inactive objects are not returned.
      if (!root->_activeInHierarchy || root->name != rootName) continue;
      if (slash == std::string_view::npos) return root;
      Transform* t = root->_transform.Find(path.substr(slash + 1));
      if (t && t->gameObject()._activeInHierarchy) return &t->gameObject();
    }
  }
  return nullptr;
}

}  // namespace df
