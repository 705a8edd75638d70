#pragma once
// The camera of a driving scene: trails the vehicle from behind and above, following half
// of its sideways movement and never turning.
#include "engine/core/Component.h"

class VehicleCamFollow : public df::Component {
  DF_COMPONENT(VehicleCamFollow)
 public:
  df::Ref<df::GameObject> _player;
  float _distanceToTarget = 0.0f;
  float _heightOffset = 0.0f;
  float _damp = 0.0f;

  template <class V> void Fields(V& v) {
    v("_player", _player);
    v("_distanceToTarget", _distanceToTarget);
    v("_heightOffset", _heightOffset);
    v("_damp", _damp);
  }

  void FixedUpdate() override;
};
