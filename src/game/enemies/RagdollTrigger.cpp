/*
 * Two routes lead to Hand: a collider entering the trigger, and a test in each physics step of
 * whether the head point lies in the box. Hand acts only on a Dead enemy and then deactivates this
 * object, which stops both routes.
 */
#include "game/enemies/RagdollTrigger.h"

#include "engine/core/ComponentType.h"
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "game/enemies/EnemyController.h"
#include "game/player/Shooting.h"

DF_COMPONENT_IMPL(RagdollTrigger)

void RagdollTrigger::OnTriggerEnter(df::Collider&) { Hand(); }

void RagdollTrigger::FixedUpdate() {
  if (!enemyController || enemyController->_enemyState != EnemyState::Dead) return;
  const Shooting* shooting = enemyController->_shooting.Get();
  const df::GameObject* head = shooting ? shooting->_headTransform.Get() : nullptr;
  const df::BoxCollider* box = GetComponent<df::BoxCollider>();
  if (!head || !box) return;
  // Measured from the box centre in local space, so a plain half-size test works however the
  // volume is turned.
  const df::Vec3 local = transform().InverseTransformPoint(head->transform().position()) - box->center;
  const df::Vec3 half = static_cast<df::Vec3>(box->size) * 0.5f;
  if (std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z) Hand();
}

void RagdollTrigger::Hand() {
  if (!enemyController || enemyController->_enemyState != EnemyState::Dead) return;
  enemyController->RaggdolEnemy();
  gameObject().SetActive(false);
}
