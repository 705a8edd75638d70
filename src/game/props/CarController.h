#pragma once
// The steerable car of the driving scene: always speeding up, held between the road edges,
// steering weaker toward the edge it is already on.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CarController : public df::Component {
  DF_COMPONENT(CarController)
 public:
  df::Ref<df::GameObject> _sase;
  df::Ref<df::GameObject> _lookAtTarget;
  df::Transform* _myTransform = nullptr;
  float _limit = 3.0f;
  float _speed = 0.0f;
  float _maxSpeed = 180.0f;

  template <class V> void Fields(V& v) {
    v("_sase", _sase);
    v("_lookAtTarget", _lookAtTarget);
    v("_limit", _limit);
    v("_speed", _speed);
    v("_maxSpeed", _maxSpeed);
  }

  void Awake() override;
  void FixedUpdate() override;
  // The steering weight for input `h` with the car at `x`.
  float SteeringWeight(float h, float x) const;
};
