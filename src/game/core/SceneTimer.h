#pragma once
// Goes on to another scene through the fader after a time: the splash-style "continue"
// of scenes whose own flow has not been wired yet, and of attract loops.
#include <string>

#include "engine/core/Component.h"

class SceneTimer : public df::Component {
  DF_COMPONENT(SceneTimer)
 public:
  float delay = 1.0f;
  std::string sceneName;

  template <class V> void Fields(V& v) {
    v("delay", delay);
    v("sceneName", sceneName);
  }
  template <class V> void Handlers(V& v) { v("Go", &SceneTimer::Go); }

  void Start() override;
  void Go();
};
