#pragma once
// Starts the social-network service when created and reports each activation of the app.
// While the service's own interface covers the game, the game stands still.
#include "engine/core/Component.h"

class SocialSdkStarter : public df::Component {
  DF_COMPONENT(SocialSdkStarter)
 public:
  template <class V> void Fields(V&) {}

  void Awake() override;
  void InitCallback();
  void OnHideGame(bool isGameShown);
};
