#pragma once
// A hit zone of an enemy or zombie for first-person shots: the collider it sits on is tagged
// and layered "FPSTarget", which every third-person ray leaves out.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/GameEnums.h"

class EnemyController;
class ZombieController;

class FPSTargetCollider : public df::Component {
  DF_COMPONENT(FPSTargetCollider)
 public:
  df::Ref<ZombieController> zombieController;
  df::Ref<EnemyController> enemyController;
  TargetBodyPart bodyPart = TargetBodyPart::Body;

  template <class V> void Fields(V& v) {
    v("zombieController", zombieController);
    v("enemyController", enemyController);
    v("bodyPart", bodyPart);
  }
};
