#pragma once
// Runs the events of its children one per timeline signal, in child order.
#include <vector>

#include "engine/core/Component.h"

class EventingScript;

class TimeLineEvents : public df::Component {
  DF_COMPONENT(TimeLineEvents)
 public:
  std::vector<df::Ref<EventingScript>> eventingScripts;
  int currentEventInd = 0;

  template <class V> void Fields(V&) {}
  template <class V> void Handlers(V& v) { v("ExecuteNextEvent", &TimeLineEvents::ExecuteNextEvent); }

  void Awake() override;
  void ExecuteNextEvent();
};
