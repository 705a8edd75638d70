/*
 * Drives one zombie from idle through the hunt to its death. While idle, Update only listens;
 * after that it picks a target each frame, a repeating timer replans the path, and the animation's
 * own movement sets the agent's speed. Attack merely raises an animator trigger: the state changes
 * in separate entry points such as AttackState and SetWalkAnimations. GetHit takes health and
 * lives and may end in Death, which takes the body off the session's lists before asking whether
 * the stage is over.
 */
#include "game/zombies/ZombieController.h"

#include "game/core/SwitchOffColliders.h"
#include "game/core/GameLayers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/core/GlobalVars.h"
#include "game/core/Utilitiess.h"
#include "game/core/GlobalAccess.h"
#include "game/core/RefLists.h"
#include "game/level/LevelSession.h"
#include "game/enemies/EnemyController.h"
#include "game/level/DeactivateMe.h"
#include "game/level/EventingScript.h"
#include "game/level/Stage.h"
#include "game/hud/CoinHit.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/ZombieOffScreenIndicator.h"
#include "game/player/Grenade.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerVoice.h"
#include "game/zombies/ZombieDamageController.h"

DF_COMPONENT_IMPL(ZombieController)

namespace {

df::Random& Rnd() { return df::Engine::Current().random; }

using reflists::AddUnique;
using reflists::RemoveAll;

// Looks at direct children only. The output is emptied first, so a missing holder leaves an empty
// list.
void CollectRenderers(const df::Ref<df::GameObject>& holder, std::vector<df::Ref<df::MeshRenderer>>& out) {
  out.clear();
  if (!holder) return;
  for (df::Transform* child : holder->transform().children()) {
    if (auto* r = child->gameObject().GetComponent<df::MeshRenderer>()) out.emplace_back(r);
  }
}

}  // namespace

void ZombieController::Awake() {
  // Room for the longest path a query returns: planning mid-chase never grows it.
  _pathToPlayer.corners.reserve(df::NavMesh::kMaxPathCorners);
  _pathToPlayer.polygons.reserve(df::NavMesh::kMaxPathPolygons);
  _collider = GetComponent<df::CapsuleCollider>();
  CollectRenderers(_zombiSkinsHolder, _zombiSkins);
  CollectRenderers(_zombiBossSkinsHolder, _zombiBossSkins);
  _animator = GetComponentInChildren<df::Animator>(true);
  _animatorOverrideController = _animator;
  _agent = GetComponent<df::NavMeshAgent>();
  if (_agent) {
    _agent->updatePosition = true;
    // Turning is done by hand in OnAnimatorMove, so the agent must not rotate the body as well.
    _agent->updateRotation = false;
  }
  _damageController = GetComponent<ZombieDamageController>();
  _zombieOffScreenIndicator = GetComponent<ZombieOffScreenIndicator>();
  _coinHit = GetComponent<CoinHit>();
  _myTransform = &transform();
}

void ZombieController::Start() {
  if (LevelSession* session = LevelSession::Current()) {
    // The zombie may already be on the session's list, and a second entry would have it counted
    // twice.
    if (std::find(session->Zombies().begin(), session->Zombies().end(), this) == session->Zombies().end()) {
      session->Zombies().emplace_back(this);
    }
  }
  ResetZombie();
  SetZombieSkin();
}

// Returns the zombie to idle with agent and collider on, the standing capsule and no trigger left
// waiting. Health is not touched here, and a boss gets its lives back in SetZombieSkin.
void ZombieController::ResetZombie() {
  _zombieState = ZombieState::idle;
  _eatingEnemy = false;
  if (_damageController) _damageController->ResetDamage();
  if (_agent) _agent->SetEnabled(true);
  if (_collider) _collider->SetEnabled(true);
  SetCollider(df::Vec3(0.0f, 1.0f, 0.0f), 2.0f);
  if (_animator) {
    _animator->ResetTrigger("Active");
    _animator->ResetTrigger("Hit");
    _animator->ResetTrigger("Run");
    _animator->ResetTrigger("Attack");
    _animator->SetFloat("Speed", 0.0f);
    _animator->SetFloat("HitAngle", 0.0f);
  }
}

// Hides all skins, then shows one drawn at random, from the boss list for a boss. A boss also has
// its life count refilled here, which the body scale is worked out from.
void ZombieController::SetZombieSkin() {
  for (auto& s : _zombiSkins) {
    if (s) s->gameObject().SetActive(false);
  }
  for (auto& s : _zombiBossSkins) {
    if (s) s->gameObject().SetActive(false);
  }
  // Set-up runs at stage set-up and again at start: the outline keeps only the skin worn now.
  if (outline) {
    auto& rs = outline->renderers;
    auto isSkin = [this](const df::Ref<df::MeshRenderer>& r) {
      return std::find(_zombiSkins.begin(), _zombiSkins.end(), r) != _zombiSkins.end() ||
             std::find(_zombiBossSkins.begin(), _zombiBossSkins.end(), r) != _zombiBossSkins.end();
    };
    rs.erase(std::remove_if(rs.begin(), rs.end(), isSkin), rs.end());
  }
  auto wear = [this](std::vector<df::Ref<df::MeshRenderer>>& skins) {
    if (skins.empty()) return;
    auto& chosen = skins[static_cast<size_t>(Rnd().Range(0, static_cast<int>(skins.size())))];
    if (!chosen) return;
    chosen->gameObject().SetActive(true);
    if (outline) outline->renderers.push_back(chosen);
  };
  float scale = 1.0f;
  if (boss) {
    _lifeCount = static_cast<int>(_lives.size());
    wear(_zombiBossSkins);
    // Each life adds 8 percent, capped at 40: three lives give 1.24, five or more give 1.4.
    scale = std::clamp(1.0f + 0.08f * static_cast<float>(_lifeCount), 1.0f, 1.4f);
  } else {
    wear(_zombiSkins);
  }
  df::GameObject& root = LevelSession::CharacterRoot(*this, LevelSession::Current());
  // Only a separate root above this object is scaled; a zombie that is its own root keeps its
  // size.
  if (&root != &gameObject()) root.transform().SetLocalScale(df::Vec3(scale));
}

void ZombieController::Update() {
  if (_zombieState == ZombieState::Death) return;
  PlayerController* player = LevelSession::FindPlayer();
  if (outline) outline->SetEnabled(player && player->_zombieOutlineController.Get() == this);
  if (_zombieState == ZombieState::idle) {
    ListenEnemy();
    return;
  }
  // Eating an enemy belongs to the Attack state. Once the state has moved on, the zombie has to be
  // put back among the hunters before it looks for a target.
  if (_eatingEnemy && _zombieState != ZombieState::Attack) RejoinTheHunt();
  CheckCloserEnemy();
  const float dt = df::GameTime().deltaTime;
  if (_zombieState == ZombieState::Following && _animator) _animator->SetFloat("Speed", _maxSpeed, 0.5f, dt);
  if (_zombieState == ZombieState::Attack && _targetTransform && _myTransform) {
    // The goal lies 0.7 short of the target along the zombie's own facing, so the body slides up
    // to its victim and not into it. At 60 frames a second each step covers about 7 percent of the
    // remaining gap.
    const df::Vec3 goal = _targetTransform->transform().position() - _myTransform->forward() * 0.7f;
    _myTransform->SetPosition(df::math::Lerp(_myTransform->position(), goal, 4.0f * dt));
  }
  if (_myTransform) {
    df::Vec3 p = _myTransform->position();
    // The slide above also blends the height, so it is pinned again at the end of the frame; a
    // victim standing higher or lower cannot lift the zombie off its ground.
    p.y = _groundYPos;
    _myTransform->SetPosition(p);
  }
}

void ZombieController::OnAnimatorMove() {
  const float dt = df::GameTime().deltaTime;
  if (!_agent || !_animator || !_myTransform) return;
  // The distance moved by the animation becomes the agent's velocity, which keeps the steps and
  // the ground speed together. When game time stands still dt is zero and the division is skipped.
  if (dt > 0.0f) _agent->SetVelocity(_animator->deltaPosition() / dt);
  // An ordinary zombie turns only while following. A boss is held still in the four states named
  // here and so keeps turning through Hit as well.
  const bool turns = boss ? (_zombieState != ZombieState::idle && _zombieState != ZombieState::Attack &&
                             _zombieState != ZombieState::Down && _zombieState != ZombieState::Standing)
                          : _zombieState == ZombieState::Following;
  if (!turns) return;
  df::Vec3 desired = _agent->desiredVelocity();
  desired.y = 0.0f;
  // A velocity of almost zero has no direction, and normalizing it would give an unusable
  // rotation.
  if (glm::dot(desired, desired) < 1e-8f) return;
  const df::Quat goal = df::math::LookRotation(glm::normalize(desired));
  const float maxDeg = _agent->angularSpeed * dt;
  const float angle = df::math::Angle(_myTransform->forward(), glm::normalize(desired));
  // Limits the turn to angularSpeed. At 120 degrees a second and a dt of 0.02 a frame may turn 2.4
  // degrees, so a gap of 24 degrees gives t = 0.1; a gap within the limit is closed at once.
  const float t = angle <= maxDeg || angle <= 0.0f ? 1.0f : maxDeg / angle;
  _myTransform->SetRotation(df::math::Slerp(_myTransform->rotation(), goal, t));
}

// Wakes an idle zombie on noise, on the player within _targetSeeRange, or on a listed enemy within
// that range, but not before the player has moved. Noise and the player also start the music
// unless dontStartMusic is set; an enemy does not.
void ZombieController::ListenEnemy() {
  LevelSession* session = LevelSession::Current();
  if (!session || !session->PlayerHasMoved() || !_myTransform) return;
  PlayerController* player = LevelSession::FindPlayer();
  const df::Vec3 me = _myTransform->position();
  const bool playerNear = player && Utilitiess::Distance(me, player->transform().position()) <= _targetSeeRange;
  if (session->ThereIsNoise() || playerNear) {
    if (!dontStartMusic) if (session) session->StartMusic();
    ZombieSaw();
    return;
  }
  for (auto& e : session->Enemies()) {
    if (e && Utilitiess::Distance(me, e->transform().position()) <= _targetSeeRange) {
      ZombieSaw();
      return;
    }
  }
}

// Raises the trigger and starts the path timer but leaves the state alone; CalculatePathToPlayer
// does nothing until the state is Following. The random interval spreads the planning of a crowd
// over different frames.
void ZombieController::ZombieSaw() {
  if (_animator) _animator->SetTrigger("Active");
  InvokeRepeating("CalculatePathToPlayer", 0.5f, Rnd().Range(0.5f, 1.5f));
}

void ZombieController::CalculatePathToPlayer() {
  if (_zombieState != ZombieState::Following || !_agent || !_agent->enabled() || !_targetTransform) return;
  // The lock set by a bite into armour lasts until the next planning, so the zombie cannot bite
  // again in the very next frame.
  _attackLock = false;
  const df::Vec3 target = _targetTransform->transform().position();
  // Range excludes its upper end, so each axis gets -1.5, 0 or 1.5. The goal is one of nine points
  // around the target, which keeps a crowd from heading for a single spot.
  const df::Vec3 goal = target + df::Vec3(1.5f * static_cast<float>(Rnd().Range(-1, 2)), 0.0f,
                                          1.5f * static_cast<float>(Rnd().Range(-1, 2)));
  df::NavMeshPath& path = _pathToPlayer;
  if (_agent->CalculatePath(goal, path) && path.status == df::NavMeshPathStatus::PathComplete) {
    _agent->SetPath(path);
  } else {
    // The shifted point may have no complete path to it, so the fallback is the target's own
    // position.
    _agent->SetDestination(target);
  }
}

// Chooses the target anew and attacks once it is in reach. An active grenade beats everything and
// only draws the zombie closer, as that branch returns before the attack check. Otherwise the
// nearer of the player and the nearest enemy wins, a tie going to the enemy.
void ZombieController::CheckCloserEnemy() {
  if (_zombieState == ZombieState::Attack || _zombieState == ZombieState::Death || !_myTransform) return;
  LevelSession* session = LevelSession::Current();
  const df::Vec3 me = _myTransform->position();
  if (session && session->PlayerGrenade() && session->PlayerGrenade()->gameObject().activeSelf()) {
    _targetTransform = &session->PlayerGrenade()->gameObject();
    _enemyController.Reset();
    _targetDistance = Utilitiess::Distance(me, _targetTransform->transform().position());
    return;
  }
  PlayerController* player = LevelSession::FindPlayer();
  const float dp = player ? Utilitiess::Distance(me, player->transform().position()) : 1000.0f;
  EnemyController* nearest = nullptr;
  float de = 1000.0f;
  if (session) {
    for (auto& e : session->Enemies()) {
      if (!e) continue;
      const float d = Utilitiess::Distance(me, e->transform().position());
      if (!nearest || d < de) {
        nearest = e.Get();
        de = d;
      }
    }
  }
  bool targetIsPlayer = false;
  // Both distances start at 1000, so even with no enemy about the player is taken only when nearer
  // than that.
  if (dp < de && player) {
    targetIsPlayer = true;
    // In fpsMode the zombie walks to the separate destination object, if there is one, while the
    // distance used for the attack is still measured to the player.
    df::GameObject* dest = player->fpsMode && player->_FPS_ZOMBIE_DEST ? player->_FPS_ZOMBIE_DEST.Get() : &player->gameObject();
    _targetTransform = dest;
    _enemyController.Reset();
    _targetDistance = dp;
  } else if (nearest) {
    _targetTransform = &nearest->gameObject();
    _enemyController = nearest;
    _targetDistance = de;
  } else {
    return;
  }
  // _hit holds back the bite while the zombie is still reacting to a shot, _attackLock after a
  // bite into armour.
  if (_targetDistance > _attackRange || _hit || _attackLock) return;
  // Outside fpsMode the range is not enough: a ray from one of the eatChecks must strike the
  // player's own transform first, so anything else in the mask that stands between them prevents
  // the bite. Enemies and a player in fpsMode need only the range.
  if (targetIsPlayer && !player->fpsMode) {
    const std::uint32_t mask = RayMasks::kZombieReach;
    for (auto& check : eatChecks) {
      if (!check) continue;
      df::RaycastHit hit;
      df::Transform& t = check->transform();
      if (df::Physics::Raycast(t.position(), t.forward(), hit, df::Physics::kInfinity, mask) && hit.transform == &player->transform()) {
        Attack();
        return;
      }
    }
    return;
  }
  Attack();
}

// Raises the trigger only; the bite takes effect in AttackState. During an animator transition
// nothing is raised, and CheckCloserEnemy tries again on a later frame.
void ZombieController::Attack() {
  if (_zombieState != ZombieState::Following || !_animator || _animator->IsInTransition(0)) return;
  if (_enemyController) {
    _animator->SetTrigger("Attack");
    // The agent stays off for the meal; RejoinTheHunt turns it on again if the zombie leaves it.
    if (_agent) _agent->SetEnabled(false);
    return;
  }
  GlobalVars* gv = globals::Vars();
  const bool armoured = gv && gv->gameData && gv->gameData->armorProgress > 0.0f;
  _animator->SetTrigger(armoured ? "AttackArmoured" : "Attack");
}

void ZombieController::AttackState() {
  // This drops all timers, HitEnd among them, so _hit has to be cleared by hand on the next line
  // or the zombie would go on ignoring hits.
  CancelInvoke();
  _hit = false;
  if (_animator) {
    _animator->SetBool("Rush", false);
    _animator->SetBool("RushArms", false);
  }
  LevelSession* session = LevelSession::Current();
  PlayerController* player = LevelSession::FindPlayer();
  auto face = [this]() {
    if (!_targetTransform || !_myTransform) return;
    df::Vec3 dir = _targetTransform->transform().position() - _myTransform->position();
    dir.y = 0.0f;
    // The height difference was removed so the zombie stays upright. With the target on the same
    // spot there is no direction, and the rotation is left as it is.
    if (glm::dot(dir, dir) > 1e-8f) _myTransform->SetRotation(df::math::LookRotation(glm::normalize(dir)));
  };
  if (!_enemyController) {
    if (_zombieState == ZombieState::Death || !player || player->_death) return;
    GlobalVars* gv = globals::Vars();
    if (gv && gv->gameData && gv->gameData->armorProgress > 0.0f) {
      // The armour takes the bite, and the zombie pays for it with its head.
      _attackLock = true;
      face();
      PlaySound(SoundId::ZombieAttack);
      player->GetHit(0.0f, player->transform().position() + df::Vec3(0, 1, 0), false, false, false, false, 0.2f);
      // The damage equals all the health left, and _hit was cleared above so the call is not
      // ignored. Outside the Down state this kills a zombie without extra lives, while a boss that
      // has some loses one.
      GetHit(true, 0.0f, _health, false, false, false, TargetBodyPart::Head);
      return;
    }
  }
  _zombieState = ZombieState::Attack;
  PlaySound(SoundId::ZombieAttack);
  face();
  if (!_targetTransform || !_myTransform) return;
  df::Transform& target = _targetTransform->transform();
  // The angle is taken around the up axis between the direction from victim to zombie and the
  // victim's forward; 0 means the zombie stands straight in front.
  const float angle = df::math::SignedAngle(_myTransform->position() - target.position(), target.forward(), df::math::kUp);
  if (EnemyController* e = _enemyController.Get()) {
    // A hit taken on the way into the bite must not pull it off the meal: it stays eating
    // until a hit kills it.
    if (_animator) {
      _animator->ResetTrigger("Hit");
      _animator->ResetTrigger("HitBoss");
    }
    e->ZombieEating(angle);
    _eatingEnemy = true;
    // A boss with a life left is knocked off its meal by the next hit instead of dying of it,
    // so it stays a foe: otherwise its stage could end with it alive, to come back hunting
    // outside every stage's count (past the last stage, out of the player's reach).
    const bool leavesMealAlive = boss && _lifeCount > 0;
    if (session && !leavesMealAlive) {
      // The body leaves the targets before the stage check, so that the check no longer counts it.
      RemoveAll(session->StageTargets(), &LevelSession::CharacterRoot(*this, session));
      session->CheckStageEnd(_spawnEnemyType, false);
    }
  } else if (player) {
    player->ZombieEating(angle);
  }
}

void ZombieController::RejoinTheHunt() {
  _eatingEnemy = false;
  // The bite stopped the agent and the meal crouched the collider: a hunter needs its paths,
  // and a capsule at standing height for the shots that look for it. (Down keeps its own.)
  if (_agent) _agent->SetEnabled(true);
  if (_zombieState != ZombieState::Down) StandUpright();
  LevelSession* session = LevelSession::Current();
  if (!session) return;
  // The zombie may never have left these lists, as with a boss that had a life left, so it is
  // added only when absent.
  AddUnique(session->Zombies(), this);
  // Only while its own stage runs: an earlier stage's bodies are hidden with it.
  df::GameObject& body = LevelSession::CharacterRoot(*this, session);
  const Stage* stage = session->CurrentStage();
  if (stage && stage->stageObjects && body.transform().IsChildOf(stage->stageObjects->transform())) {
    AddUnique(session->StageTargets(), &body);
  }
}

// Starts a check every half second that raises the attack trigger when the target is in reach. It
// may be started during Hit, but the check itself waits for Following.
void ZombieController::EatPlayer() {
  if (_zombieState != ZombieState::Following && _zombieState != ZombieState::Hit) return;
  InvokeRepeating("CheckAttackDistanceForEating", 0.5f, 0.5f);
}

void ZombieController::CheckAttackDistanceForEating() {
  if (_zombieState != ZombieState::Following || !_animator) return;
  if (_targetDistance <= _attackRange && !_animator->IsInTransition(0)) _animator->SetTrigger("Attack");
}

namespace {
// An empty list gives null, which SetAnimatorState takes as a sign to leave the present clip in
// place.
const df::AnimationClip* RandomClip(const std::vector<df::ClipRef>& clips) {
  if (clips.empty()) return nullptr;
  return clips[static_cast<size_t>(df::Engine::Current().random.Range(0, static_cast<int>(clips.size())))].get();
}
}  // namespace

void ZombieController::SetIdleAnimations(const std::string& animName) {
  if (_zombieState == ZombieState::Death) return;
  _zombieState = ZombieState::idle;
  SetAnimatorState(animName, RandomClip(_idleAnimationClips));
  PlaySound(SoundId::ZombieIdle);
}

void ZombieController::SetWalkAnimations(const std::string& animName) {
  // Death is final: without this check a late call would put the body back into Following.
  if (_zombieState == ZombieState::Death) return;
  // A fatBoss has a fixed pace, the others draw one, so a group does not move in step. Update
  // blends the value into the animator's Speed.
  _maxSpeed = fatBoss ? 1.0f : Rnd().Range(1.2f, 1.8f);
  _zombieState = ZombieState::Following;
  StandUpright();
  if (_animator) _animator->SetBool("Down", false);
  SetAnimatorState(animName, RandomClip(_walkAnimationClips));
  PlayerController* player = LevelSession::FindPlayer();
  const bool playerDead = player && player->_death;
  auto walk = [&]() { PlaySound(playerDead ? SoundId::ZombieHungry : SoundId::ZombieIdle); };
  auto runTrigger = [&]() {
    if (_animator) _animator->SetTrigger("Run");
  };
  switch (zombieBehaviour) {
    case ZombieBehaviour::walking: walk(); break;
    case ZombieBehaviour::running: runTrigger(); break;
    default:
      // A zombie with neither fixed behaviour draws anew on each entry: 0 walks on, 1 raises the
      // run trigger.
      if (Rnd().Range(0, 2) == 0) {
        walk();
      } else {
        runTrigger();
      }
      break;
  }
}

void ZombieController::SetRunAnimations(const std::string& animName) {
  if (_zombieState == ZombieState::Death) return;
  _maxSpeed = fatBoss ? 0.8f : Rnd().Range(1.0f, 1.35f);
  PlayerController* player = LevelSession::FindPlayer();
  PlaySound(player && player->_death ? SoundId::ZombieHungry : SoundId::ZombieRun);
  _zombieState = ZombieState::Following;
  StandUpright();
  if (_animator) _animator->SetBool("Down", false);
  SetAnimatorState(animName, RandomClip(_runAnimationClips));
}

void ZombieController::RushState() {
  if (_zombieState == ZombieState::Death) return;
  _maxSpeed = Rnd().Range(0.4f, 0.7f);
  PlayerController* player = LevelSession::FindPlayer();
  PlaySound(player && player->_death ? SoundId::ZombieHungry : SoundId::ZombieRun);
  _zombieState = ZombieState::Following;
  if (_animator) {
    _animator->SetBool("Down", false);
    _animator->SetBool("RushArms", true);
  }
  // Entering the rush again restarts the wait, so a single timer is pending. When it fires,
  // fatbossRush lets one hit through to the reaction in GetHit.
  CancelInvoke("FatbossRushCanGetHit");
  Invoke("FatbossRushCanGetHit", Rnd().Range(0.5f, 1.5f));
}

void ZombieController::StandingState() {
  _zombieState = ZombieState::Standing;
  // Undoes the lowered capsule of the fall, so shots at standing height meet the body again.
  SetCollider(df::Vec3(0.0f, 1.0f, 0.0f), 2.0f);
  if (fatBoss) {
    if (_animator) {
      _animator->SetBool("Down", false);
      _animator->SetBool("Rush", true);
    }
    PlaySound(SoundId::ZombieAttack);
  }
}

void ZombieController::HitState() { _zombieState = ZombieState::Hit; }

void ZombieController::Eat() {
  if (_zombieState == ZombieState::Death) return;
  PlaySound(Rnd().Range(0, 2) == 0 ? SoundId::ZombieEating : SoundId::ZombieHungry);
}

// The centre is half the height, as in the standing capsule, so the foot stays on the ground: this
// one spans 0 to 1, the standing one 0 to 2.
void ZombieController::EatCollider() { SetCollider(df::Vec3(0.0f, 0.5f, 0.0f), 1.0f); }

// Ends the time in which GetHit ignores further hits.
void ZombieController::HitEnd() { _hit = false; }

void ZombieController::FatbossRushCanGetHit() { fatbossRush = true; }

void ZombieController::SetAnimatorState(const std::string& animName, const df::AnimationClip* animationClip) {
  if (_animatorOverrideController && animationClip) _animatorOverrideController->SetOverride(animName, animationClip);
}

// Works in order: health and lives, coins, then either death or a reaction. While _hit is set
// further hits are dropped whole, so two shots landing together cost health only once.
void ZombieController::GetHit(bool player, float angle, float damage, bool kill, bool weekShot, bool headShot,
                              TargetBodyPart bodyPart) {
  (void)kill;  // accepted from the shooters, never used
  if (_hit || _zombieState == ZombieState::Death) return;
  _hit = true;
  // A hit also rouses an idle zombie, however far away the shooter is.
  ZombieSaw();
  if (_animator) {
    _animator->ResetTrigger("Attack");
    _animator->ResetTrigger("ToDown");
    _animator->SetFloat("Speed", 1.0f);
  }
  PlaySound(SoundId::ZombieHit);
  PlaySound(SoundId::ZombieBurst);
  // The state is kept as it was when the hit landed, because the checks below ask what the zombie
  // was doing then, and the boss's fall changes _zombieState.
  const ZombieState s = _zombieState;
  LevelSession* session = LevelSession::Current();

  // A fallen zombie takes half: 40 damage costs it 20.
  _health -= s == ZombieState::Down ? damage * 0.5f : damage;
  bool lostLife = false;
  if (_health <= 0.0f && _lifeCount > 0) {
    // Lives are used from the front of the list: with three of them the index runs 0, 1, 2 as
    // _lifeCount falls from 3 to 1. Health is refilled whole, so damage beyond zero is not carried
    // into the next life.
    const size_t index = _lives.size() - static_cast<size_t>(_lifeCount);
    _lifeCount -= 1;
    _health = _healthStarted;
    if (index < _lives.size()) {
      BossZombieLives& life = _lives[index];
      if (session) session->CheckStageEnd(life.spawnEnemyType, life.forceSpawnOne);
      for (auto& script : life.eventingScripts) {
        if (script) script->CallHandler("ExecuteEvents");
      }
    }
    lostLife = true;
  }
  bool effectiveHead = headShot;
  bool caughtAttacking = s == ZombieState::Attack;
  if (boss) {
    // While a boss has lives left after this hit, neither a head shot nor being caught in the
    // attack kills it.
    effectiveHead = effectiveHead && _lifeCount <= 0;
    caughtAttacking = caughtAttacking && _lifeCount <= 0;
  }
  if (player && session) {
    // An effective head shot is always deadly, so its coins come on top of those for the accurate
    // shot below and those Death adds for the kill.
    if (effectiveHead) {
      session->SlowMotionDelay(0.35f);
      GlobalVars* gv = globals::Vars();
      if (gv && gv->gameConfig) {
        session->AddCoins(CoinCounter::headShot, gv->gameConfig->dynamicConfig.ZombieHeadShotShotCC);
      }
      session->UpdateCoinCount();
    }
    GlobalVars* gv = globals::Vars();
    if (gv && gv->gameConfig) {
      session->AddCoins(CoinCounter::accurateShot, gv->gameConfig->dynamicConfig.ZombieAccurateShotCC);
    }
    session->UpdateCoinCount();
  }
  const float yPos = _collider ? _collider->center.y : 1.0f;
  // Health matters only for the first cause. An ordinary zombie with 100 health that takes 10
  // during its attack, or in the head, dies all the same.
  if (_health <= 0.0f || caughtAttacking || effectiveHead) {
    if (player) {
      if (_coinHit) _coinHit->CoinHitParticle(transform().position());
      if (headShot && session && session->Hud()) session->Hud()->HeadShot(0);
    }
    if (player && session && session->PlayerCanSpeak()) {
      if (headShot) {
        session->PlayerSpeech(7);
      } else if (Rnd().Range(0, 2) == 0) {
        session->PlayerSpeech(3);
      }
    }
    Death(player);
    if (_damageController) _damageController->Die(bodyPart, yPos);
    return;
  }
  if (_damageController) _damageController->Damage(angle, yPos, _lifeCount > 0, bodyPart);
  // A HitEnd left from an earlier hit would cut this one's half second short.
  CancelInvoke("HitEnd");
  Invoke("HitEnd", 0.5f);

  // Losing a life throws a boss to the ground with the lowered capsule, unless it was lying there
  // already.
  if (boss && lostLife && s != ZombieState::Down) {
    _zombieState = ZombieState::Down;
    if (_animator) {
      _animator->SetBool("Rush", false);
      _animator->SetBool("RushArms", false);
      _animator->SetTrigger("ToDown");
      _animator->SetFloat("DownSpeed", Rnd().Range(0.75f, 1.25f));
      _animator->SetBool("Down", true);
    }
    SetCollider(df::Vec3(0.0f, 0.5f, 0.0f), 1.0f);
    return;
  }
  if (fatBoss) {
    // The health is already taken, but a fatBoss shows no reaction until the rush timer has set
    // the flag. The hit that gets through uses the flag up and ends the rush.
    if (!fatbossRush) return;
    fatbossRush = false;
    if (_animator) {
      _animator->SetBool("Rush", false);
      _animator->SetBool("RushArms", false);
    }
  } else if (_lifeCount > 0 && weekShot && s != ZombieState::Down) {
    // A boss with lives left answers a weekShot with its own trigger and returns, so the ordinary
    // Hit trigger is not raised too.
    if (_animator) {
      _animator->SetFloat("HitAngle", angle);
      _animator->SetTrigger("HitBoss");
    }
    return;
  } else if (s == ZombieState::Standing) {
    // During the stand-up a hit costs health but raises no trigger, so the movement is not broken
    // off.
    return;
  }
  if (_animator) {
    _animator->SetBool("WeekShot", weekShot);
    _animator->SetFloat("HitAngle", angle);
    _animator->SetTrigger("Hit");
  }
}

void ZombieController::Death(bool player) {
  if (_zombieState == ZombieState::Death) return;
  CancelInvoke();
  // Set before the scripts and session calls below, so a call that comes back here returns at the
  // top and pays or counts nothing twice.
  _zombieState = ZombieState::Death;
  LevelSession* session = LevelSession::Current();
  // Resolved while the stage still lists the body.
  df::GameObject& body = LevelSession::CharacterRoot(*this, session);
  if (session) {
    RemoveAll(session->Zombies(), this);
    for (auto& e : session->Enemies()) {
      if (e) RemoveAll(e->_zombies, this);
    }
  }
  if (PlayerController* p = LevelSession::FindPlayer()) RemoveAll(p->_zombies, this);
  if (player && session) {
    GlobalVars* gv = globals::Vars();
    if (gv && gv->gameConfig) session->AddCoins(CoinCounter::targetKill, gv->gameConfig->dynamicConfig.ZombieDeadCC);
    if (session) session->UpdateCoinCount();
  }
  if (session) {
    // The body must be off the targets before the session hears of the death and checks the stage,
    // or the dead zombie would still count as a foe.
    RemoveAll(session->StageTargets(), &body);
    for (auto& script : _eventingScripts) {
      if (script) script->CallHandler("ExecuteEvents");
    }
    session->ZombieDied(_spawnedZombie);
  }
  if (session) session->CheckStageEnd(_spawnEnemyType, false);
  if (_agent) _agent->SetEnabled(false);
  if (_collider) _collider->SetEnabled(false);
  if (_animator) _animator->SetEnabled(false);
  if (_zombieOffScreenIndicator) _zombieOffScreenIndicator->SetEnabled(false);
  if (outline) outline->SetEnabled(false);
  // The component may sit on a parent of this object, so the parents are searched before one is
  // added to the body.
  if (!deactivateMe) deactivateMe = GetComponentInParent<DeactivateMe>();
  // A template without one still loses its body after the delay.
  if (!deactivateMe) deactivateMe = body.AddComponent<DeactivateMe>();
  deactivateMe->DeactivateMeProc(deactivateDelay);
  SwitchOffBoxColliders(gameObject());
  // Stops the updates only; the body stays in view until deactivateMe takes it away after
  // deactivateDelay.
  SetEnabled(false);
}

// An ordinary zombie is gone at once: skins hidden, the blast effect in its place, and Death for
// the lists and the stage. A boss takes it as a heavy hit instead.
void ZombieController::Blow(bool player) {
  if (boss) {
    _targetSeeRange = 100.0f;
    ZombieSaw();
    // Five times the starting health empties one life even when halved in the Down state. As
    // health refills with each life, a boss with lives left loses just one.
    GetHit(player, 0.0f, 5.0f * _healthStarted, false, false, false, TargetBodyPart::none);
    return;
  }
  for (auto& s : _zombiSkins) {
    if (s) s->gameObject().SetActive(false);
  }
  for (auto& s : _zombiBossSkins) {
    if (s) s->gameObject().SetActive(false);
  }
  if (player && _coinHit) _coinHit->CoinHitParticle(transform().position());
  if (_damageController) _damageController->BlowFX();
  Death(player);
}

// Uses the distance last stored by CheckCloserEnemy and does not measure it again, so the volume
// follows the current target, be it player, enemy or grenade.
float ZombieController::SoundVolume() const { return Utilitiess::CalculateVolume(_targetDistance); }

void ZombieController::PlaySound(SoundId id) {
  if (LevelSession* session = LevelSession::Current()) session->PlaySFX(id, SoundVolume());
}

// A boss's fall cut short by a hit, or a meal left, never reaches the stand-up that restores the
// capsule; a zombie hunting with its crouched one is aimed at knee height, behind any low wall.
void ZombieController::StandUpright() { SetCollider(df::Vec3(0.0f, 1.0f, 0.0f), 2.0f); }

void ZombieController::SetCollider(const df::Vec3& center, float height) {
  if (!_collider) return;
  _collider->center = center;
  _collider->height = height;
}
