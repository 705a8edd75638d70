#pragma once
// Hands a dead enemy's body to the ragdoll once the falling body enters this volume.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class EnemyController;

class RagdollTrigger : public df::Component {
  DF_COMPONENT(RagdollTrigger)
 public:
  df::Ref<EnemyController> enemyController;
  template <class V> void Fields(V& v) { v("enemyController", enemyController); }
  void OnTriggerEnter(df::Collider& other) override;
};
