#pragma once
// A soft dark disc on the ground under an object (a character's feet): it grounds figures
// where the shadow map does not reach, or on pipelines without one, for one blended quad.
#include "engine/core/ComponentType.h"

namespace df {

class ContactShadow : public Component {
  DF_COMPONENT(ContactShadow)
 public:
  float radius = 0.45f;    // metres
  float strength = 0.55f;  // darkness at the centre, 0..1
  float height = 0.02f;    // above the object's origin, clear of the ground it stands on

  template <class V> void Fields(V& v) {
    v("radius", radius);
    v("strength", strength);
    v("height", height);
  }

  void OnEnable() override;
  void OnDisable() override;
  ~ContactShadow() override;
};

}  // namespace df
