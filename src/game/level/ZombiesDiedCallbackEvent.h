#pragma once
// Watches a group of pre-placed zombies and runs an event once all of them are dead;
// it then hides its own object, so the event fires a single time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class EventingScript;
class StaticZombieSetup;

class ZombiesDiedCallbackEvent : public df::Component {
  DF_COMPONENT(ZombiesDiedCallbackEvent)
 public:
  std::vector<df::Ref<StaticZombieSetup>> zombies;
  df::Ref<EventingScript> eventingScript;

  template <class V> void Fields(V& v) {
    v("zombies", zombies);
    v("eventingScript", eventingScript);
  }
  void Update() override;
};
