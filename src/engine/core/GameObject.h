#pragma once
// A node of the scene: name, tag, layer, activation, a transform, and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CallArg.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace df {

class Component;
class World;
struct Scene;
struct ComponentType;

class GameObject : public Object {
 public:
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  ~GameObject() override;

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  World& world() const { return *_world; }
  Scene* scene() const { return _scene; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T> T* AddComponent() {
    return static_cast<T*>(AttachComponent(std::make_unique<T>()));
  }
  Component* AddComponent(const ComponentType& type);

  template <class T> T* GetComponent() const;
  template <class T> void GetComponents(std::vector<T*>& out) const;
  // Depth first, this object included; hidden objects only when includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object and its parents, active objects only.
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Calls the named handler on every component of this object that has it. Hidden objects
  // get nothing; a name no component has is ignored.
  void SendMessage(std::string_view method, const CallArg& arg = {});
  // The same on this object and every active descendant.
  void BroadcastMessage(std::string_view method, const CallArg& arg = {});

  bool isPrototype() const { return _scene == nullptr; }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name);
  Component* AttachComponent(std::unique_ptr<Component> c);
  void OnParentChanged(bool wasActiveInHierarchy);

  World* _world;
  Scene* _scene = nullptr;  // nullptr for template prototypes, which never run
  Transform _transform{*this};
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroyRequested = false;
  bool _destroying = false;
  int _storageIndex = -1;
};

template <class T> T* GameObject::GetComponent() const {
  for (auto& c : _components) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
  for (auto& c : _components) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy && !isPrototype()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : _transform.children()) {
    GameObject& go = child->gameObject();
    if (!includeInactive && !go._activeSelf) continue;
    if (T* t = go.GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeSelf) return;
  GetComponents<T>(out);
  for (Transform* child : _transform.children()) {
    child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T> T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &_transform; t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!go._activeInHierarchy && !go.isPrototype()) continue;
    if (T* c = go.GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace df
