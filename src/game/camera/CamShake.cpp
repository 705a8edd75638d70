#include "game/camera/CamShake.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(CamShake)

void CamShake::Shake(float intensity, bool shakeY, float timme) {
  // Shared by every run in progress: a new request retimes the older ones too.
  _time = timme;
  StartCoroutine(ShakeRun(intensity, shakeY));
}

df::Routine CamShake::ShakeRun(float scale, bool shakeY) {
  df::Random& random = df::Engine::Current().random;
  auto sign = [&random] { return random.Range(0, 2) == 0 ? -1.0f : 1.0f; };
  df::Vec3 rand{sign(), sign(), sign()};
  if (shakeY) {
    rand.x = 0.0f;
    rand.z = 0.0f;
  } else {
    rand.y = 0.0f;
  }
  float t = 0.0f;
  while (t < _time) {
    df::Vec3 offset{camShakeX.Evaluate(t) * scale, camShakeY.Evaluate(t) * scale, camShakeZ.Evaluate(t) * scale};
    if (randomize) offset *= rand;
    transform().SetLocalPosition(offset);
    t += df::GameTime().deltaTime / _time;
    co_await df::NextFrame();
  }
  transform().SetLocalPosition(df::Vec3(0.0f));
}
