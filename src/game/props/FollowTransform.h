#pragma once
// Copies another object's position and/or yaw every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class FollowTransform : public df::Component {
  DF_COMPONENT(FollowTransform)
 public:
  df::Ref<df::GameObject> positionObj;
  df::Ref<df::GameObject> rotationObj;
  template <class V> void Fields(V& v) {
    v("positionObj", positionObj);
    v("rotationObj", rotationObj);
  }
  void Update() override;
};
