/*
 * Gives a scene object its ownership of components, its reaction to a new parent, and its
 * messages. Components are stored here first and then announced to the world, which also gets a
 * refresh call after a change of the object's own active flag or of its parent. Message delivery
 * reads the hierarchy flag instead, so an object whose own flag is on can still get nothing.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/World.h"

namespace df {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), _world(&world) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _world->RefreshActivation(*this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  // Taken before the move, which leaves c null.
  Component* raw = c.get();
  _components.push_back(std::move(c));
  _world->AttachComponent(*this, raw);
  return raw;
}

Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) return nullptr;
  return AttachComponent(std::unique_ptr<Component>(type.create()));
}

void GameObject::OnParentChanged(bool /*wasActiveInHierarchy*/) {
  Transform* p = _transform.parent();
  Scene* newScene = p ? p->gameObject()._scene : _scene;
  if (!p) {
    _world->AddRoot(*this);
  } else if (_scene) {
    // A child is not a scene root. The erase comes before the scene change below, while _scene is
    // still the old scene, and does nothing if the object was not listed.
    auto& roots = _scene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  if (newScene != _scene && newScene) _world->SetSceneRecursive(*this, newScene);
  _world->RefreshActivation(*this);
}

void GameObject::SendMessage(std::string_view method, const CallArg& arg) {
  if (!_activeInHierarchy) return;
  // By handle: a handler may destroy components or the object itself. Most objects carry a
  // handful of components, so their handles sit on the stack.
  constexpr std::size_t kOnStack = 16;
  std::array<Ref<Component>, kOnStack> onStack;
  std::vector<Ref<Component>> onHeap;
  std::span<Ref<Component>> targets;
  if (_components.size() <= kOnStack) {
    for (std::size_t i = 0; i < _components.size(); ++i) onStack[i] = Ref<Component>(_components[i].get());
    targets = std::span(onStack.data(), _components.size());
  } else {
    for (auto& c : _components) onHeap.emplace_back(c.get());
    targets = onHeap;
  }
  for (auto& r : targets) {
    if (Component* c = r.Get()) c->CallHandler(method, arg);
  }
}

void GameObject::BroadcastMessage(std::string_view method, const CallArg& arg) {
  if (!_activeInHierarchy) return;
  // Handles are taken before this object's own handlers run, so a child added by a handler is not
  // visited and one destroyed by a handler is skipped.
  std::vector<Ref<GameObject>> children;
  for (Transform* t : _transform.children()) children.emplace_back(&t->gameObject());
  SendMessage(method, arg);
  for (auto& r : children) {
    if (GameObject* go = r.Get()) go->BroadcastMessage(method, arg);
  }
}

}  // namespace df
