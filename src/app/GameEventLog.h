#pragma once
// The game's own code logs nothing; this system watches it from outside and writes one info
// line per scene change, level start and end, player death and stage change (saves are
// logged by the preference store), and at debug one line per enemy or zombie death. Cheap at
// info: a few lookups once a frame, after the scene switch.
#include <cstdint>
#include <string>
#include <unordered_set>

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
  void CharacterDeaths();

  df::Engine& _engine;
  std::string _scene;
  df::Ref<GlobalVars> _globals;
  int _completed = 0, _gameOvers = 0;
  df::Ref<LevelManager> _levelManager;
  int _stage = -1;
  df::Ref<PlayerController> _player;
  bool _playerDead = false;
  std::unordered_set<std::uint64_t> _reportedDead;  // enemies and zombies, by object id
};
