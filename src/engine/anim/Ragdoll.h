#pragma once
// The ragdoll kit: muscles pair an animated bone (the target) with a physical bone (a
// capsule or box body). Disabled, the physical bones follow the animation exactly; a kill
// blends the body from the animated pose into limp physics over the kill time. Joints are
// point constraints between neighbouring bodies, solved here with sequential impulses on
// the bodies' velocities, so the kit needs nothing from the physics module but bodies.
#include <string>
#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace df {

class Animator;
struct BodyDescription;

enum class RagdollMode { Active = 0, Disabled = 1 };
enum class RagdollState { Alive = 0, Dead = 1 };

struct RagdollStateSettings {
  float killDuration = 1.0f;  // seconds from the animated pose to full physics
  float deadDrag = 0.3f;
  float deadAngularDrag = 3.0f;
  template <class V> void Fields(V& v) {
    v("killDuration", killDuration);
    v("deadDrag", deadDrag);
    v("deadAngularDrag", deadAngularDrag);
  }
};

struct Muscle {
  std::string bone;               // the target bone's name
  Ref<GameObject> target;         // the animated bone
  Ref<GameObject> physical;       // the physical bone (Rigidbody and collider)
  int parent = -1;                // muscle index of the joint's other side
  Vec3 anchorInParent{0.0f};      // joint point in the parent physical bone's frame
  Vec3 anchorInSelf{0.0f};        // the same point in this physical bone's frame
  Quat restRelative{1, 0, 0, 0};  // parent^-1 * self at build time
  Quat targetOffset{1, 0, 0, 0};  // physical^-1 * target, so the bone follows the body
  Vec3 targetPosOffset{0.0f};     // the target's position in the physical bone's frame
  float mass = 1.0f;
  Transform* targetTransform() const { return target ? &target->transform() : nullptr; }
  Transform* physicalTransform() const { return physical ? &physical->transform() : nullptr; }
};

class Ragdoll : public Component {
  DF_COMPONENT(Ragdoll)
 public:
  RagdollMode mode = RagdollMode::Disabled;
  RagdollState state = RagdollState::Alive;
  float blendTime = 0.0f;
  RagdollStateSettings stateSettings;
  // Physics layer of the physical bones; -1 takes the layer named "Collider", which the
  // game's shot rays leave out, so bones block nothing aimed at the character's hit zones.
  int boneLayer = -1;
  float totalMass = 60.0f;  // shared out by volume
  bool buildOnStart = true; // build muscles from the animator's bones when it starts

  template <class V> void Fields(V& v) {
    v("mode", mode);
    v("state", state);
    v("blendTime", blendTime);
    v("stateSettings", stateSettings);
    v("boneLayer", boneLayer);
    v("totalMass", totalMass);
    v("buildOnStart", buildOnStart);
  }

  std::vector<Muscle> muscles;
  // Muscle order of Build: the game's muscle index arrays refer to it.
  enum MuscleIndex { Hips, Spine, Head, LeftUpperArm, LeftLowerArm, RightUpperArm, RightLowerArm,
                     LeftUpperLeg, LeftLowerLeg, RightUpperLeg, RightLowerLeg, MuscleCount };

  // Creates the physical bones (under a "Ragdoll" child of this object) from the
  // animator's bone transforms. Safe to call again: the old ones are destroyed.
  void Build(Animator& animator);
  bool built() const { return !muscles.empty(); }

  void SetMode(RagdollMode m);
  // Goes limp with the current stateSettings (the kill time is their first value).
  void Kill();
  void Kill(const RagdollStateSettings& settings);
  // Alive again, following the animation (a pooled character being reused).
  void Resurrect();
  // Seconds since the kill; the share of physics in the pose is killBlend().
  float killBlend() const;

  void Start() override;
  void FixedUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
  // Called by the animation system after animators and IK.
  void AfterAnimation(float dt);

 private:
  void FollowTargets();
  void SetKinematic(bool kinematic);
  void ApplyJoints(float dt);

  // Brings the bodies in line with `state` when gameplay set the fields directly (a pooled
  // zombie's reset writes state alive and mode disabled).
  void SyncBodies();

  Ref<GameObject> _root;
  bool _dynamic = false;
  float _sinceKill = 0.0f;
  bool _registered = false;
};

}  // namespace df

DF_ENUM_NAMES(df::RagdollMode, "Active", "Disabled")
DF_ENUM_NAMES(df::RagdollState, "Alive", "Dead")
