/*
 * Records melee calls instead of acting on them: a step and an end each raise their own counter.
 * The footstep magnitude starts at one.
 */
#pragma once
// Stand-in (tests only).
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

class PlayerController : public df::Component {
  DF_COMPONENT(PlayerController)
 public:
  template <class V> void Fields(V&) {}
  float _footStepMagnitude = 1;
  int meleeSteps = 0, meleeEnds = 0;
  void WeaponMeleeStep() { ++meleeSteps; }
  void WeaponMeleeEnd() { ++meleeEnds; }
};
inline const df::ComponentType& PlayerController::StaticType() {
  static const df::ComponentType t = df::MakeComponentType<PlayerController>();
  return t;
}
