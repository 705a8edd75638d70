/*
 * Forwards a body component's calls to the physics world of the system it is registered with, and
 * parses its constraint flags from JSON. Registration starts in OnEnable; setters and force calls
 * then go through Sync first, while reads and WakeUp reach the world directly. With no system set,
 * reads give zero or false and writes do nothing.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/ComponentType.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace df {

DF_COMPONENT_IMPL(Rigidbody)

void FieldTraits<RigidbodyConstraints>::Read(RigidbodyConstraints& f, const Json& j,
                                             ReadContext& ctx) {
  static constexpr std::pair<const char*, RigidbodyConstraints> kNames[] = {
      {"None", RigidbodyConstraints::None},
      {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
      {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
      {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
      {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
      {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
      {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
      {"FreezePosition", RigidbodyConstraints::FreezePosition},
      {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
      {"FreezeAll", RigidbodyConstraints::FreezeAll},
  };
  // The match is exact, case included, and list entries go through it too, so a number inside a
  // list is rejected.
  auto byName = [&](const Json& n) {
    if (!n.is_string()) ctx.Fail("expected a constraint name");
    for (const auto& [name, bits] : kNames)
      if (n.get<std::string>() == name) return bits;
    ctx.Fail("unknown constraint \"" + n.get<std::string>() + "\"");
  };
  if (j.is_number_unsigned() || j.is_number_integer()) {
    const auto v = j.get<long long>();
    // A bit outside FreezeAll is refused, so the cast below can only yield a combination of the
    // known flags.
    if (v < 0 || (v & ~static_cast<long long>(RigidbodyConstraints::FreezeAll)) != 0)
      ctx.Fail("not a set of constraint bits (" + std::to_string(v) + ")");
    f = static_cast<RigidbodyConstraints>(v);
  } else if (j.is_string()) {
    f = byName(j);
  } else if (j.is_array()) {
    // Starting from None lets the list replace the earlier value rather than add to it; an empty
    // list therefore leaves None.
    f = RigidbodyConstraints::None;
    for (const Json& n : j) f = f | byName(n);
  } else {
    ctx.Fail("expected constraint bits, a name or a list of names");
  }
}

bool Rigidbody::Sync() {
  // On false the callers drop the velocity or force; nothing is queued for later.
  if (!_system || _slot < 0) return false;
  _system->PushBody(*this);
  return true;
}

Vec3 Rigidbody::velocity() const { return _system ? _system->world().Velocity(_id) : Vec3(0.0f); }
void Rigidbody::SetVelocity(const Vec3& v) {
  if (Sync()) _system->world().SetVelocity(_id, v);
}
Vec3 Rigidbody::angularVelocity() const {
  return _system ? _system->world().AngularVelocity(_id) : Vec3(0.0f);
}
void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (Sync()) _system->world().SetAngularVelocity(_id, w);
}
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (Sync()) _system->world().AddForce(_id, force, mode);
}
void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  if (Sync()) _system->world().AddForceAtPosition(_id, force, position, mode);
}
void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (Sync()) _system->world().AddTorque(_id, torque, mode);
}
bool Rigidbody::IsSleeping() const { return _system && _system->world().IsSleeping(_id); }
void Rigidbody::WakeUp() {
  if (_system) _system->world().WakeUp(_id);
}

void Rigidbody::OnEnable() {
  // For may give null, in which case the body stays unregistered.
  if (PhysicsSystem* s = PhysicsSystem::For(gameObject().world())) s->Register(*this);
}
void Rigidbody::OnDisable() {
  if (_system) _system->Disable(*this);
}
void Rigidbody::OnDestroy() {
  if (_system) _system->Unregister(*this, true);
}
Rigidbody::~Rigidbody() {
  // Runs Unregister only if _system is still set by the time the object is destroyed.
  if (_system) _system->Unregister(*this, false);
}

}  // namespace df
