#pragma once
// Sounds the animation clips of a character ask for: footsteps (which also wear the
// player's speed and stamina boosts), body drops and the strikes of finishing moves.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "game/audio/SoundId.h"

class MakeNoise;
class PlayerController;
class EnemyController;
class ZombieController;

class AnimationSounEvents : public df::Component {
  DF_COMPONENT(AnimationSounEvents)
 public:
  df::Ref<MakeNoise> _makeNoise;
  df::Ref<PlayerController> _playerController;
  df::Ref<EnemyController> _enemyController;
  df::Ref<ZombieController> _zombieController;

  template <class V> void Fields(V&) {}
  template <class V> void Handlers(V& v) {
    v("FootStep", &AnimationSounEvents::FootStep);
    v("Drop", &AnimationSounEvents::Drop);
    v("WMKnifeS", &AnimationSounEvents::WMKnifeS);
    v("WMKnifeE", &AnimationSounEvents::WMKnifeE);
    v("WMHitS", &AnimationSounEvents::WMHitS);
    v("WMHitE", &AnimationSounEvents::WMHitE);
  }

  void Setup();
  void FootStep();
  void Drop();
  void WMKnifeS();
  void WMKnifeE();
  void WMHitS();
  void WMHitE();

 private:
  float VolumeFactor() const;
  void Sounds(SoundId a, SoundId b, SoundId c);

  bool _setUp = false;
};
