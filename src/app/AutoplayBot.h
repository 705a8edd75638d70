#pragma once
// --autoplay: a bot that plays through the real input path. It holds a virtual gamepad's left
// stick toward the nearest live target of the stage until one is in shooting range (the
// player fires by itself), and toward the open next-stage trigger once the stage is clear,
// following the navigation mesh around cover and cars.
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshPath.h"

namespace df {
class Engine;
class Input;
class GameObject;
}  // namespace df
class PlayerController;

class AutoplayBot final : public df::EngineSystem {
 public:
  explicit AutoplayBot(df::Engine& engine);
  ~AutoplayBot() override;
  // Steering for the next frame is queued after this frame's callbacks have moved everyone.
  void LateUpdate(float dt) override;

 private:
  void Steer(df::Input& input, float h, float v);
  df::GameObject* PickGoal(const df::GameObject& player, float& stopDistance);
  // Looked up again only once the one held is gone or hidden: a lookup walks every object.
  PlayerController* Player();
  df::GameObject* MainCamera();

  df::Engine& _engine;
  bool _padAdded = false;
  float _h = 0.0f, _v = 0.0f;
  df::Ref<df::GameObject> _lastGoal;
  float _stalled = 0.0f;  // seconds in range of the same target
  df::NavMeshPath _path;
  df::Ref<PlayerController> _player;
  df::Ref<df::GameObject> _camera;
  std::vector<df::GameObject*> _triggers;
};
