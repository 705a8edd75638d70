#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the lifecycle methods in
// the frame order of Engine::RunFrame; a subclass overrides only what it needs, and only
// overridden frame callbacks cost anything per frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CallArg.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace df {

class GameObject;
class Transform;
class Collider;
struct ComponentType;

class Component : public Object {
 public:
  ~Component() override;
  virtual const ComponentType& Type() const = 0;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Calls of this component's own named handlers, in game time.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;
  // Runs the named handler now; false when this component has none of that name.
  bool CallHandler(std::string_view method, const CallArg& arg = {});

  // Routines run until done, stopped, or their object is hidden or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle);
  void StopAllCoroutines();

 protected:
  Component() = default;

 public:
  // Lifecycle, in the order the engine delivers it.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  // Root motion: when a component overrides this, the animator hands it the frame's root
  // delta instead of moving the transform.
  virtual void OnAnimatorMove() {}

 private:
  friend class World;
  friend class GameObject;
  friend class Scheduler;

  struct InvokeCounter {
    int handler;
    int pending;
    unsigned epoch;
  };
  InvokeCounter& CounterFor(int handler);
  InvokeCounter* FindCounter(int handler);

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enableDelivered = false;  // OnEnable delivered and not yet matched by OnDisable
  bool _destroyed = false;
  int _listSlot[3] = {-1, -1, -1};
  int _liveIndex = -1;
  unsigned _invokeEpochAll = 0;
  std::vector<InvokeCounter> _invokes;
};

// Declares the component's type information; pair with DF_COMPONENT_IMPL in its .cpp.
#define DF_COMPONENT(T)                                           \
 public:                                                          \
  static constexpr std::string_view TypeName = #T;                \
  static const ::df::ComponentType& StaticType();                 \
  const ::df::ComponentType& Type() const override { return StaticType(); }

}  // namespace df

#include "engine/core/GameObject.h"

namespace df {

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
  return _gameObject->GetComponentInParent<T>();
}

}  // namespace df
