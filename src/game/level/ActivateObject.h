#pragma once
// Objects hidden from the start and shown together by a scene event.
#include <vector>

#include "engine/core/Component.h"

namespace df {
class Animator;
}

class ActivateObject : public df::Component {
  DF_COMPONENT(ActivateObject)
 public:
  std::vector<df::Ref<df::GameObject>> objects;
  df::Ref<df::Animator> animator;

  template <class V> void Fields(V& v) {
    v("objects", objects);
    v("animator", animator);
  }
  template <class V> void Handlers(V& v) { v("ActivateObjects", &ActivateObject::ActivateObjects); }

  void Awake() override;
  void ActivateObjects();
};
