/*
 * The arm lists run in parallel: entry i of the joints, parts and muscle indexes describes one
 * section of the arm, and the body and collider lists follow the parts. ResetDamage prepares them,
 * after which Damage, Die and BlowFX are the entry points for a hit, a death and a burst.
 */
#pragma once
// A zombie's visible wounds: blood bursts, severed arms and head falling as loose physical
// pieces while the limb shrinks away, blow-ups, and the hand-over to the ragdoll at death.
#include <vector>

#include "engine/anim/Ragdoll.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameEnums.h"


class ZombieDamageController : public df::Component {
  DF_COMPONENT(ZombieDamageController)
 public:
  df::Ref<df::Ragdoll> ragdoll;
  // Positions in the ragdoll's muscles list; values outside it are skipped.
  std::vector<int> _leftArmMuscleIndex;
  std::vector<int> _rightArmMuscleIndex;
  // Losing the head shrinks only the first of these, but ResetDamage restores them all.
  std::vector<int> _spineMuscleIndex;
  std::vector<df::Ref<df::GameObject>> _leftArmJoints;   // 0 lower arm, 1 upper arm
  std::vector<df::Ref<df::GameObject>> _rightArmJoints;
  df::Ref<df::GameObject> _headJoint;
  std::vector<df::Ref<df::GameObject>> _leftArmParts;    // loose pieces, hidden while attached
  std::vector<df::Ref<df::GameObject>> _rightArmParts;
  df::Ref<df::GameObject> _headPart;
  // The body and collider references are looked up by ResetDamage from the parts, so they are left
  // out of Fields.
  std::vector<df::Ref<df::Rigidbody>> _leftArmPartsRB;
  std::vector<df::Ref<df::Rigidbody>> _rightArmPartsRB;
  df::Ref<df::Rigidbody> _headPartRB;
  std::vector<df::Ref<df::BoxCollider>> _leftArmPartsBC;
  std::vector<df::Ref<df::BoxCollider>> _rightArmPartsBC;
  df::Ref<df::BoxCollider> _headPartBC;

  template <class V> void Fields(V& v) {
    v("ragdoll", ragdoll);
    v("_leftArmMuscleIndex", _leftArmMuscleIndex);
    v("_rightArmMuscleIndex", _rightArmMuscleIndex);
    v("_spineMuscleIndex", _spineMuscleIndex);
    v("_leftArmJoints", _leftArmJoints);
    v("_rightArmJoints", _rightArmJoints);
    v("_headJoint", _headJoint);
    v("_leftArmParts", _leftArmParts);
    v("_rightArmParts", _rightArmParts);
    v("_headPart", _headPart);
  }

  void ResetDamage();
  // The angle counts only when bodyPart is none; yPos is a height above the zombie's origin.
  void Damage(float angle, float yPos, bool dontBreakParts, TargetBodyPart bodyPart);
  void Die(TargetBodyPart bodyPart, float yPos);
  void BlowFX();
  // Does nothing if the piece is null or already showing; rb, bc and joint may each be null.
  void BreakBodyPart(TargetBodyPart bodyPart, df::GameObject* part, df::Rigidbody* rb, df::BoxCollider* bc,
                     df::GameObject* joint, int muscleIndex);
  void BreakLeftArm();
  void BreakRightArm();
  df::Routine DropBodyPart(df::Ref<df::Rigidbody> rb, df::Ref<df::BoxCollider> bc);
  void BloodFX(df::Vec3 position);
  void DropSFX();

 private:
  void BreakArmPart(bool left, int i);
  void BreakHead();
  df::Vec3 BodyBloodPosition(float yPos);
};
