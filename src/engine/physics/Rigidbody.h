#pragma once
// A simulated body. Colliders on its object and on its children move with it. Settings are
// plain fields; they (and moves of the transform by code) reach the simulation at the next
// step, or at once when a velocity or force call needs them current.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/PhysicsTypes.h"

namespace df {

class PhysicsSystem;

// Data writes constraints as the platform's number (112) or by name, alone or as a list:
// "FreezeRotation", ["FreezeRotation", "FreezePositionY"].
template <> struct FieldTraits<RigidbodyConstraints> {
  static constexpr const char* kKind = "flags";
  static void Read(RigidbodyConstraints& f, const Json& j, ReadContext& ctx);
  static void Write(const RigidbodyConstraints& f, Json& out) { detail::WriteWhole(static_cast<std::uint32_t>(f), out); }
  static void Copy(RigidbodyConstraints& d, const RigidbodyConstraints& s, CloneContext&) { d = s; }
};


class Rigidbody : public Component {
  DF_COMPONENT(Rigidbody)

 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  template <class V> void Fields(V& v) {
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    v("constraints", constraints);
  }

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  // Radians per second.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();

  BodyId physicsId() const { return _id; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Rigidbody() override;

 private:
  friend class PhysicsSystem;
  // Settings and the transform pushed now, so a call right after changing them sees them.
  bool Sync();

  PhysicsSystem* _system = nullptr;
  BodyId _id;
  int _slot = -1;
  PhysicsPose _pushedPose;
  BodyDesc _pushedSettings;
};

}  // namespace df
