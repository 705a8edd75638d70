#pragma once
// A kill volume: the player entering it is smashed.
#include "engine/core/Component.h"

class KillPlayer : public df::Component {
  DF_COMPONENT(KillPlayer)
 public:
  void OnTriggerEnter(df::Collider& other) override;
};
