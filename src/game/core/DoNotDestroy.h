#pragma once
#include "engine/core/Component.h"

// Keeps its object across scene loads.
class DoNotDestroy : public df::Component {
  DF_COMPONENT(DoNotDestroy)
 public:
  void Awake() override;
};
