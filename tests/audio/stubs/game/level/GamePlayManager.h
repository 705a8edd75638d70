/*
 * Links a player controller and a level manager, and counts calls to UpdatePlayerStats without
 * computing anything, so a test can tell that the call was made. Both references start out unset.
 */
#pragma once
// Stand-in (tests only).
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "game/level/LevelManager.h"

class PlayerController;

class GamePlayManager : public df::Component {
  DF_COMPONENT(GamePlayManager)
 public:
  template <class V> void Fields(V&) {}
  df::Ref<PlayerController> _playerController;
  df::Ref<LevelManager> _levelManager;
  int updatePlayerStatsCalls = 0;
  void UpdatePlayerStats() { ++updatePlayerStatsCalls; }
};
inline const df::ComponentType& GamePlayManager::StaticType() {
  static const df::ComponentType t = df::MakeComponentType<GamePlayManager>();
  return t;
}
