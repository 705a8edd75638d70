#include "game/camera/CamShake.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

DF_COMPONENT_IMPL(CamShake)

void CamShake::Awake() {
  // Seeded like the run, drawn apart from it: the game's own stream never sees a shake.
  _signs.Seed(df::Engine::Current().options().seed ^ 0x5ca1ab1e5eedULL);
}

void CamShake::OnDisable() {
  // A hidden rig stops its runs mid-shake; the picture must not stay offset.
  Apply(df::Vec3(0.0f));
}

void CamShake::Shake(float intensity, bool shakeY, float timme) {
  // Shared by every run in progress: a new request retimes the older ones too.
  _time = timme;
  StartCoroutine(ShakeRun(intensity, shakeY));
}

void CamShake::Apply(const df::Vec3& offset) {
  _offset = offset;
  if (!_camera) _camera = GetComponentInChildren<df::Camera>(true);
  df::Camera* cam = _camera.Get();
  if (!cam) return;
  // The offset is in this transform's parent space; the camera takes it along its own axes.
  const df::Transform* parent = transform().parent();
  const df::Quat parentRotation = parent ? parent->rotation() : df::Quat(1.0f, 0.0f, 0.0f, 0.0f);
  cam->drawnOffset = glm::inverse(cam->transform().rotation()) * (parentRotation * offset);
}

df::Routine CamShake::ShakeRun(float scale, bool shakeY) {
  auto sign = [this] { return _signs.Range(0, 2) == 0 ? -1.0f : 1.0f; };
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
    Apply(offset);
    t += df::GameTime().deltaTime / _time;
    co_await df::NextFrame();
  }
  Apply(df::Vec3(0.0f));
}
