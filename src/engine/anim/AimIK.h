#pragma once
// Aim solver: turns a chain of bones (spine to chest, or the right arm) after animation so
// that the aim transform (a weapon's muzzle, say) points at the target transform.
#include <string>
#include <vector>
#include "engine/core/Component.h"
// The player carries both solvers; their users include this one header.
#include "engine/anim/LookAtIK.h"

namespace df {

class Animator;

class AimIK : public Component {
  DF_COMPONENT(AimIK)
 public:
  std::vector<std::string> bones;  // skeleton bone names, parent first
  Ref<GameObject> aimTransform;    // rigid with the last bone
  Ref<GameObject> target;          // moved freely by gameplay
  Vec3 axis{0, 0, 1};              // the aim transform's pointing axis, in its own frame
  float positionWeight = 1.0f;     // 0 leaves the animated pose, 1 points at the target
  int iterations = 6;

  template <class V> void Fields(V& v) {
    v("bones", bones);
    v("aimTransform", aimTransform);
    v("target", target);
    v("axis", axis);
    v("positionWeight", positionWeight);
    v("iterations", iterations);
  }

  Transform* targetTransform() const { return target ? &target->transform() : nullptr; }
  // The animator whose bones `bones` names: on this object or a parent.
  Animator* animator() const;
  // Runs the solver once; the animation system calls it after every animator stepped.
  // Returns the angle in degrees still left between the aim and the target.
  float Solve();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  bool _registered = false;
};

}  // namespace df
