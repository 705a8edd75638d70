#pragma once
// Head look-at solver: after animation and aiming, turns the head bone toward a point.
#include <string>
#include "engine/core/Component.h"

namespace df {

class Animator;

// Turns a head bone toward a point, by a weight, after animation and aiming.
class LookAtIK : public Component {
  DF_COMPONENT(LookAtIK)
 public:
  std::string head = "Head";
  Ref<GameObject> target;   // when set, the look point follows it
  Vec3 position{0.0f};      // the look point when no target is set
  float weight = 0.0f;
  float maxAngle = 75.0f;

  template <class V> void Fields(V& v) {
    v("head", head);
    v("target", target);
    v("position", position);
    v("weight", weight);
    v("maxAngle", maxAngle);
  }

  Animator* animator() const;
  void Solve();
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  bool _registered = false;
};

}  // namespace df
