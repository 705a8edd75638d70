#include "app/AutoplayBot.h"

#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/camera/FPSTargetCollider.h"
#include "game/core/GameLayers.h"
#include "game/enemies/EnemyController.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace {
constexpr int kBotPad = 9000;  // an instance id no real pad uses

// In first-person play the stick moves the crosshair: put it on the chest of the nearest
// shown, living stage character. The pad's dead zone is rescaled away on the way in.
bool FirstPersonAim(LevelSession& session, const df::Input& input, const PlayerController& player, float& h,
                    float& v) {
  const df::Vec3 at = player.transform().position();
  const df::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& ref : session.StageTargets()) {
    const df::GameObject* t = ref.Get();
    if (!t || !t->activeInHierarchy()) continue;
    if (auto* e = t->GetComponent<EnemyController>(); e && e->_enemyState == EnemyState::Dead) continue;
    if (auto* z = t->GetComponent<ZombieController>(); z && z->_zombieState == ZombieState::Death) continue;
    const float d = glm::length(t->transform().position() - at);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  if (!best) return false;
  // The chest's hit zone when the character has one.
  df::Vec3 point = best->transform().position() + df::Vec3(0.0f, 1.3f, 0.0f);
  static std::vector<FPSTargetCollider*> zones;
  zones.clear();
  best->GetComponentsInChildren(zones);
  for (const FPSTargetCollider* z : zones) {
    if (z->bodyPart != TargetBodyPart::Body) continue;
    const df::BoxCollider* box = z->GetComponent<df::BoxCollider>();
    point = z->transform().TransformPoint(box ? box->center : df::Vec3(0.0f));
    break;
  }
  df::Vec2 aim(0.0f);
  if (!player.FpsInputToward(point, aim)) return false;
  const float m = glm::length(aim);
  if (m > 1e-4f) aim *= (input.padDeadZone + m * (1.0f - input.padDeadZone)) / m;
  h = aim.x;
  v = aim.y;
  return true;
}
}  // namespace

AutoplayBot::AutoplayBot(df::Engine& engine) : _engine(engine) { _engine.AddSystem(*this); }

AutoplayBot::~AutoplayBot() { _engine.RemoveSystem(*this); }

PlayerController* AutoplayBot::Player() {
  PlayerController* p = _player.Get();
  if (p && p->gameObject().activeInHierarchy()) return p;
  p = _engine.world.FindObjectOfType<PlayerController>();
  _player = df::Ref<PlayerController>(p);
  return p;
}

df::GameObject* AutoplayBot::MainCamera() {
  df::GameObject* c = _camera.Get();
  if (c && c->activeInHierarchy() && c->tag == GameTags::kMainCamera) return c;
  c = _engine.world.FindWithTag(GameTags::kMainCamera);
  _camera = df::Ref<df::GameObject>(c);
  return c;
}

df::GameObject* AutoplayBot::PickGoal(const df::GameObject& player, float& stopDistance) {
  LevelSession* session = _engine.GetService<LevelSession>();
  if (!session) return nullptr;
  const df::Vec3 at = player.transform().position();
  df::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& ref : session->StageTargets()) {
    df::GameObject* t = ref.Get();
    if (!t || !t->activeInHierarchy()) continue;
    const float d = glm::length(t->transform().position() - at);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  if (best) {
    // Close enough for the automatic fire, not so close that zombies get a bite in.
    stopDistance = std::max(4.0f, session->ShootRange() * 0.7f);
    return best;
  }
  _triggers.clear();
  _engine.world.FindGameObjectsWithTag(GameTags::kStageTrigger, _triggers);
  for (df::GameObject* t : _triggers) {
    const float d = glm::length(t->transform().position() - at);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  stopDistance = 0.0f;  // walk right into it
  return best;
}

void AutoplayBot::LateUpdate(float dt) {
  df::Input* input = _engine.GetService<df::Input>();
  if (!input) return;
  PlayerController* player = Player();
  df::GameObject* camera = MainCamera();
  float h = 0.0f, v = 0.0f;
  if (LevelSession* session = _engine.GetService<LevelSession>(); player && player->fpsMode && session) {
    FirstPersonAim(*session, *input, *player, h, v);
    Steer(*input, h, v);
    return;
  }
  float stop = 0.0f;
  df::GameObject* goal = player ? PickGoal(player->gameObject(), stop) : nullptr;
  // A target that stays up while the player stands in range is behind something: go closer.
  if (goal != _lastGoal.Get()) {
    _lastGoal = df::Ref<df::GameObject>(goal);
    _stalled = 0.0f;
  }
  if (goal && stop > 0.0f && _stalled > 4.0f) stop = 1.5f;
  if (goal && camera) {
    const df::Vec3 from = player->transform().position();
    df::Vec3 aim = goal->transform().position();
    const float distance = glm::length(df::Vec3(aim.x - from.x, 0.0f, aim.z - from.z));
    if (distance <= stop) _stalled += dt;
    if (distance > stop) {
      // The first corner of a path around whatever stands in the way.
      if (df::NavMeshSystem* nav = df::NavMeshSystem::Find(); nav && nav->CalculatePath(from, aim, _path)) {
        for (const df::Vec3& c : _path.corners) {
          if (glm::length(df::Vec3(c.x - from.x, 0.0f, c.z - from.z)) > 0.3f) {
            aim = c;
            break;
          }
        }
      }
      df::Vec3 dir(aim.x - from.x, 0.0f, aim.z - from.z);
      if (glm::dot(dir, dir) > 1e-6f) dir = glm::normalize(dir);
      // The player walks relative to the camera: forward is the camera's flattened forward.
      df::Vec3 f = camera->transform().forward();
      f.y = 0.0f;
      f = glm::dot(f, f) > 1e-6f ? glm::normalize(f) : df::Vec3(0, 0, 1);
      const df::Vec3 r(f.z, 0.0f, -f.x);
      h = glm::dot(dir, r);
      v = glm::dot(dir, f);
    }
  }
  Steer(*input, h, v);
}

void AutoplayBot::Steer(df::Input& input, float h, float v) {
  if (!_padAdded) {
    input.Queue(df::InputEvent::PadConnect(kBotPad, true));
    _padAdded = true;
  }
  if (h != _h) input.Queue(df::InputEvent::PadMove(kBotPad, df::PadAxis::LeftX, h));
  // Pads report +y down.
  if (v != _v) input.Queue(df::InputEvent::PadMove(kBotPad, df::PadAxis::LeftY, -v));
  _h = h;
  _v = v;
}
