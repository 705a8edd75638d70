#pragma once
// Watches a group of pre-placed armed enemies and runs an event once all of them are dead;
// it then hides its own object, so the event fires a single time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class EventingScript;
class StaticEnemySetup;

class EnemiesDiedCallbackEvent : public df::Component {
  DF_COMPONENT(EnemiesDiedCallbackEvent)
 public:
  std::vector<df::Ref<StaticEnemySetup>> enemies;
  df::Ref<EventingScript> eventingScript;

  template <class V> void Fields(V& v) {
    v("enemies", enemies);
    v("eventingScript", eventingScript);
  }
  void Update() override;
};
