/*
 * Awake collects one script handle per child, and each signal then runs the one at
 * currentEventInd.
 */
#include "game/level/TimeLineEvents.h"

#include "engine/core/ComponentType.h"
#include "game/level/EventingScript.h"

DF_COMPONENT_IMPL(TimeLineEvents)

void TimeLineEvents::Awake() {
  eventingScripts.clear();
  for (df::Transform* child : transform().children()) {
    eventingScripts.emplace_back(child->gameObject().GetComponent<EventingScript>());
  }
}

void TimeLineEvents::ExecuteNextEvent() {
  // Signals past the last child do nothing.
  if (eventingScripts.empty() || currentEventInd > static_cast<int>(eventingScripts.size()) - 1) return;
  if (EventingScript* e = eventingScripts[static_cast<size_t>(currentEventInd)].Get()) e->ExecuteEvents();
  // The index moves on even when the handle gives no script, so such a child uses up one signal.
  currentEventInd += 1;
}
