#pragma once
// A scripted stage event: the record of what happens, run when the moment it is wired to
// comes (a stage cleared, a group dead, a trigger walked into, a timeline signal).
#include "engine/core/Component.h"
#include "game/level/Eventing.h"

class GamePlayManager;

class EventingScript : public df::Component {
  DF_COMPONENT(EventingScript)
 public:
  Eventing eventing;
  df::Ref<GamePlayManager> gamePlayManager;

  template <class V> void Fields(V& v) { v("eventing", eventing); }
  template <class V> void Handlers(V& v) { v("ExecuteEvents", &EventingScript::ExecuteEvents); }

  // Remembers the manager and hides everything the event will reveal, so it starts hidden.
  void SetupE(GamePlayManager* gpm);
  void ExecuteEvents();
};
