/*
 * Carries the weather as a plain field on a component, starting at Beauty, so a test can choose
 * another kind by simple assignment.
 */
#pragma once
// Stand-in (tests only).
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

enum class Weather { Beauty = 0, Rain = 1, RainAndThunder = 2, Snow = 3 };

class LevelManager : public df::Component {
  DF_COMPONENT(LevelManager)
 public:
  template <class V> void Fields(V&) {}
  Weather weather = Weather::Beauty;
};
inline const df::ComponentType& LevelManager::StaticType() {
  static const df::ComponentType t = df::MakeComponentType<LevelManager>();
  return t;
}
