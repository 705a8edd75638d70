/*
 * Starts a coroutine that waits the given seconds, then switches its own object off.
 */
#include "game/level/DeactivateMe.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(DeactivateMe)

void DeactivateMe::DeactivateMeProc(float delay) { StartCoroutine(HideAfter(delay)); }

df::Routine DeactivateMe::HideAfter(float delay) {
  co_await df::WaitSeconds(delay);
  gameObject().SetActive(false);
}
