/*
 * Shows or hides the pick-up by switching its whole object.
 */
#include "game/player/GrenadePick.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(GrenadePick)

void GrenadePick::ActivateDeactivate(bool tf) { gameObject().SetActive(tf); }
