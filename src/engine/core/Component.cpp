/*
 * Gives components their shared services, mostly by passing the work on: enabling goes through the
 * World, and delayed calls and coroutines go to the current Engine's scheduler. transform, name
 * and CompareTag need an attached object, while SetEnabled, isActiveAndEnabled and StartCoroutine
 * also work without one.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace df {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name; }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->tag == tag; }

void Component::SetEnabled(bool enabled) {
  if (_gameObject) {
    _gameObject->world().SetComponentEnabled(*this, enabled);
  } else {
    // With no object there is no world to tell, so only the flag changes.
    _enabled = enabled;
  }
}

bool Component::isActiveAndEnabled() const {
  // _enableDelivered keeps this false until OnEnable has been delivered, even when the component
  // is enabled and its object active.
  return _enabled && _gameObject && _gameObject->activeInHierarchy() && _enableDelivered;
}

Component::InvokeCounter* Component::FindCounter(int handler) {
  for (auto& c : _invokes) {
    if (c.handler == handler) return &c;
  }
  return nullptr;
}

Component::InvokeCounter& Component::CounterFor(int handler) {
  if (InvokeCounter* c = FindCounter(handler)) return *c;
  _invokes.push_back({handler, 0, 0});
  // This refers into _invokes, so a later CounterFor that adds an entry may leave it dangling; use
  // it before the next call.
  return _invokes.back();
}

void Component::Invoke(std::string_view method, float delay) {
  Engine::Current().scheduler.Invoke(*this, method, delay, -1.0f);
}
void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  Engine::Current().scheduler.Invoke(*this, method, delay, rate);
}
void Component::CancelInvoke() { Engine::Current().scheduler.CancelInvoke(*this); }
void Component::CancelInvoke(std::string_view method) {
  Engine::Current().scheduler.CancelInvoke(*this, method);
}
bool Component::IsInvoking() const { return Engine::Current().scheduler.IsInvoking(*this); }
bool Component::IsInvoking(std::string_view method) const {
  return Engine::Current().scheduler.IsInvoking(*this, method);
}

bool Component::CallHandler(std::string_view method, const CallArg& arg) {
  const ComponentType& type = Type();
  const int h = type.FindHandler(method);
  // A negative index means that the type has no handler of this name.
  if (h < 0) return false;
  type.handlers[static_cast<size_t>(h)].call(*this, arg);
  return true;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // A hidden object cannot start routines, as the platform refuses them.
  if (!_gameObject || !_gameObject->activeInHierarchy()) return {};
  return Engine::Current().scheduler.Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle& handle) {
  if (handle) Engine::Current().scheduler.Stop(handle);
  // Resets the caller's handle, so it no longer refers to the stopped routine.
  handle = {};
}

void Component::StopAllCoroutines() { Engine::Current().scheduler.StopAll(*this); }

}  // namespace df
