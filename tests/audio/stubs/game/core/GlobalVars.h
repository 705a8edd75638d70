/*
 * Holds the shared state that tests set by hand: save record, configuration, slow-motion flag and
 * a vibration controller reference. The record and the configuration are created with the
 * component, so neither pointer starts out null.
 */
#pragma once
// Stand-in (tests only).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

class VibrationController;

class GlobalVars : public df::Component {
  DF_COMPONENT(GlobalVars)
 public:
  template <class V> void Fields(V&) {}
  bool slowMotionEffect = false;
  std::shared_ptr<GameDatas> gameData = std::make_shared<GameDatas>();
  std::shared_ptr<GameConfig> gameConfig = std::make_shared<GameConfig>();
  df::Ref<VibrationController> vibrationController;
};
inline const df::ComponentType& GlobalVars::StaticType() {
  static const df::ComponentType t = df::MakeComponentType<GlobalVars>();
  return t;
}
