#pragma once
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

// On each pooled effect source: the id it was last given, -1 when free.
class AudioTag : public df::Component {
  DF_COMPONENT(AudioTag)
 public:
  int _id = -1;

  template <class V> void Fields(V& v) { v("_id", _id); }
};
