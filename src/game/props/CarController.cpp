/*
 * Drives the car each fixed step: speed builds up to its cap, and input shifts a sideways target
 * that the car eases toward. The same input, scaled by SteeringWeight, moves the look target that
 * _sase is turned to face.
 */
#include "game/props/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

DF_COMPONENT_IMPL(CarController)

void CarController::Awake() { _myTransform = &transform(); }

float CarController::SteeringWeight(float h, float x) const {
  if (_limit <= 0.0f) return 1.0f;
  // Applies only when steering further toward the side x is on. With _limit 3, x = 1.5 gives 1.7 /
  // 3 + 0.2, about 0.77, and x = 3 gives about 0.27.
  if ((h > 0.0f && x > 0.0f) || (h < 0.0f && x < 0.0f)) return (_limit + 0.2f - std::fabs(x)) / _limit + 0.2f;
  return 1.0f;
}

void CarController::FixedUpdate() {
  const float t = df::GameTime().deltaTime;
  const df::Input* input = df::Engine::Current().GetService<df::Input>();
  const float h = input ? input->GetAxis("Horizontal") : 0.0f;
  const float v = input ? input->GetAxis("Vertical") : 0.0f;
  _speed = std::min(_speed + 30.0f * t, _maxSpeed);
  df::Transform& me = *_myTransform;
  const df::Vec3 p = me.position();
  const float x = std::clamp(h + p.x, -_limit, _limit);
  me.SetPosition(df::math::Lerp(p, df::Vec3(x, 0.0f, p.z + t * _speed), 15.0f * t));
  const float c = SteeringWeight(h, x);
  if (_lookAtTarget) {
    df::Transform& look = _lookAtTarget->transform();
    look.SetLocalPosition(df::math::Lerp(look.localPosition(), df::Vec3(h * c, v * 0.5f, 5.0f), 8.0f * t));
    if (_sase) _sase->transform().LookAt(look.position());
  }
}
