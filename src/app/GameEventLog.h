#pragma once
// The game's own code logs nothing; this system watches it from outside and writes one info
// line per scene change, level start and end, player death and stage change (saves are
// logged by the preference store). Cheap: a few lookups once a frame, after the scene switch.
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace df {
class Engine;
}
class GlobalVars;
class LevelManager;
class PlayerController;

class GameEventLog final : public df::EngineSystem {
 public:
  explicit GameEventLog(df::Engine& engine);
  ~GameEventLog() override;
  void EndFrame() override;

 private:
  void LevelEnds(GlobalVars* g, const std::string& level);

  df::Engine& _engine;
  std::string _scene;
  df::Ref<GlobalVars> _globals;
  int _completed = 0, _gameOvers = 0;
  df::Ref<LevelManager> _levelManager;
  int _stage = -1;
  df::Ref<PlayerController> _player;
  bool _playerDead = false;
};
