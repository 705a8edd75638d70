/*
 * Provides a zombie component with no behaviour, just a target distance that stays zero until a
 * test assigns it.
 */
#pragma once
// Stand-in (tests only).
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

class ZombieController : public df::Component {
  DF_COMPONENT(ZombieController)
 public:
  template <class V> void Fields(V&) {}
  float _targetDistance = 0;
};
inline const df::ComponentType& ZombieController::StaticType() {
  static const df::ComponentType t = df::MakeComponentType<ZombieController>();
  return t;
}
