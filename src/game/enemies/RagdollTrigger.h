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
  // The falling body is the enemy's own: its bones carry no colliders once it is dead, so the
  // volume also watches for the head coming down inside it.
  void FixedUpdate() override;

 private:
  void Hand();
};
