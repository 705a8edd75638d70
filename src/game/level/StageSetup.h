#pragma once
// On each stage root: the stage's music, its next-stage trigger, the root of what exists
// only while it runs, and the events of its end.
#include "engine/core/Component.h"

class EventingScript;

class StageSetup : public df::Component {
  DF_COMPONENT(StageSetup)
 public:
  int musicType = 0;
  df::Ref<df::GameObject> nextStageTrigger;
  df::Ref<df::GameObject> stageObjects;
  df::Ref<EventingScript> eventing;
  df::Ref<EventingScript> spawnZombiesDiedEvent;
  df::Ref<EventingScript> spawnEnemiesDiedEvent;

  template <class V> void Fields(V& v) {
    v("musicType", musicType);
    v("nextStageTrigger", nextStageTrigger);
    v("stageObjects", stageObjects);
    v("eventing", eventing);
    v("spawnZombiesDiedEvent", spawnZombiesDiedEvent);
    v("spawnEnemiesDiedEvent", spawnEnemiesDiedEvent);
  }
};
