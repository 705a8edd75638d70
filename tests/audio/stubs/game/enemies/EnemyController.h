/*
 * Gives tests an enemy component whose only state is a target distance, zero until a test assigns
 * it.
 */
#pragma once
// Stand-in (tests only).
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

class EnemyController : public df::Component {
  DF_COMPONENT(EnemyController)
 public:
  template <class V> void Fields(V&) {}
  float _targetDistance = 0;
};
inline const df::ComponentType& EnemyController::StaticType() {
  static const df::ComponentType t = df::MakeComponentType<EnemyController>();
  return t;
}
