#include "game/enemies/RagdollTrigger.h"

#include "engine/core/ComponentType.h"
#include "game/enemies/EnemyController.h"

DF_COMPONENT_IMPL(RagdollTrigger)

void RagdollTrigger::OnTriggerEnter(df::Collider&) {
  if (!enemyController || enemyController->_enemyState != EnemyState::Dead) return;
  enemyController->RaggdolEnemy();
  gameObject().SetActive(false);
}
