#pragma once
// Shakes one transform of the camera rig along three curves. Runs may overlap; each writes
// the local position every frame and the one that ends puts it back to zero.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "game/camera/ShakeCurve.h"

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
  // The same, with the directions drawn from `random` instead of the game's generator (a
  // decorative shake must not shift the game's draws).
  void Shake(float intensity, bool shakeY, float timme, df::Random& random);

 private:
  // `signs`: the directions already drawn; none: drawn from the game's generator as it starts.
  df::Routine ShakeRun(float scale, bool shakeY, std::optional<df::Vec3> signs);
};
