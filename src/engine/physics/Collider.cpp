/*
 * Hands a collider to its world's physics system on enable, and goes back to that same system on
 * disable and destruction; with no system set, those steps do nothing.
 */
#include "engine/physics/Collider.h"

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace df {

DF_COMPONENT_IMPL(Collider)

Rigidbody* Collider::attachedRigidbody() const {
  // With a system set, its stored body answers; otherwise the nearest Rigidbody upwards, own
  // object first.
  if (_system) return _body.Get();
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::For(gameObject().world())) s->Register(*this);
}

void Collider::OnDisable() {
  if (_system) _system->Disable(*this);
}

void Collider::OnDestroy() {
  if (_system) _system->Unregister(*this, true);
}

Collider::~Collider() {
  if (_system) _system->Unregister(*this, false);
}

}  // namespace df
