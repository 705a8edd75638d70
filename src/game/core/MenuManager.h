#pragma once
// Entry of the "Menu" scene: makes sure the persistent state exists, shows the menu (or,
// during the first two levels, goes straight on to "Weapons"), starts the menu music and,
// once a run from the seventh day on, opens the check-in panel when a gift is waiting.
#include "engine/core/Component.h"

class GlobalVars;
class GiveMeTheMusic;

class MenuManager : public df::Component {
  DF_COMPONENT(MenuManager)
 public:
  df::Ref<GlobalVars> globalVars;
  df::Ref<GiveMeTheMusic> giveMeTheMusic;

  template <class V> void Fields(V& v) {
    v("globalVars", globalVars);
    v("giveMeTheMusic", giveMeTheMusic);
  }

  void Awake() override;
  void Start() override;

 private:
  bool _forwarded = false;  // the menu goes straight on to the weapons scene
};
