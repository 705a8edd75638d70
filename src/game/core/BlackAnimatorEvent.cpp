/*
 * Forwards the fader's animation events to Black: two switch the loading indicator, one starts the
 * load. Without a Black they do nothing.
 */
#include "game/core/BlackAnimatorEvent.h"

#include "engine/core/ComponentType.h"
#include "game/core/Black.h"

DF_COMPONENT_IMPL(BlackAnimatorEvent)

void BlackAnimatorEvent::ActivateLoadingIndicator() {
  if (black && black->loading) black->loading->SetActive(true);
}

void BlackAnimatorEvent::DeActivateLoadingIndicator() {
  if (black && black->loading) black->loading->SetActive(false);
}

void BlackAnimatorEvent::GoToScene() {
  if (black) black->GotoScene();
}
