#pragma once
// Shakes the camera rig's picture along three curves. Runs may overlap; each writes the offset
// every frame and the one that ends puts it back to zero. The offset moves only the drawn view
// of the cameras below this transform, and the signs come from a stream of its own: a shake is
// decoration and never changes what the camera tells gameplay or what a seeded run does.
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "game/camera/ShakeCurve.h"

namespace df {
class Camera;
}

class CamShake : public df::Component {
  DF_COMPONENT(CamShake)
 public:
  ShakeCurve camShakeY;
  ShakeCurve camShakeX;
  ShakeCurve camShakeZ;
  bool randomize = false;
  float _time = 0.0f;

  template <class V> void Fields(V& v) {
    v("camShakeY", camShakeY);
    v("camShakeX", camShakeX);
    v("camShakeZ", camShakeZ);
    v("randomize", randomize);
  }

  void Shake(float intensity, bool shakeY, float timme);
  // The offset last applied, in this transform's parent space (as a local position would be).
  const df::Vec3& offset() const { return _offset; }

  void Awake() override;
  void OnDisable() override;

 private:
  df::Routine ShakeRun(float scale, bool shakeY);
  void Apply(const df::Vec3& offset);

  df::Random _signs;
  df::Vec3 _offset{0.0f};
  df::Ref<df::Camera> _camera;
};
