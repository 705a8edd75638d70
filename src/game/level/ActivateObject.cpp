/*
 * Hides a list of objects on waking and later shows them all, then fires the animator's trigger;
 * empty entries are skipped.
 */
#include "game/level/ActivateObject.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(ActivateObject)

void ActivateObject::Awake() {
  for (const auto& go : objects) {
    if (go) go->SetActive(false);
  }
}

void ActivateObject::ActivateObjects() {
  for (const auto& go : objects) {
    if (go) go->SetActive(true);
  }
  if (animator) animator->SetTrigger("anim");
}
