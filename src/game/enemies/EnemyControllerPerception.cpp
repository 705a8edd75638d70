/*
 * Decides when an enemy notices its target or a fallen comrade, and picks cover points.
 * CheckSeeTarget is the entry: noise, closeness or a clear view leads to TargetSeen, but on patrol
 * a view must first be confirmed by a delayed AngleSee. The same pass looks for dead bodies, and a
 * find fills the search points and flags that PatrolStart and Patroling then work through.
 * GetCoverPoint merely chooses a point; TakeCover marks it as taken.
 */
#include "game/enemies/EnemyController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/core/GameLayers.h"
#include "game/core/GlobalVars.h"
#include "game/core/Utilitiess.h"
#include "game/core/GlobalAccess.h"
#include "game/level/LevelSession.h"
#include "game/enemies/CoverPoint.h"
#include "game/enemies/EnemySkin.h"
#include "game/enemies/EnemyVoices.h"
#include "game/enemies/FOVScript.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/hud/CoinHit.h"
#include "game/hud/EnemyOffScreenIndicator.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/UnlemIndicator.h"
#include "game/player/PlayerVoice.h"
#include "game/camera/CamFollow.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/level/DeactivateMe.h"
#include "game/level/EventingScript.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/zombies/ZombieController.h"
#include "game/enemies/EnemyControllerShared.h"

using namespace enemy_detail;

// ---- perception and cover ---------------------------------------------------------------

bool EnemyController::SightRay() const {
  if (!_shooting || !_shooting->_headTransform || !_targetTransform) return false;
  const df::Vec3 head = _shooting->_headTransform->transform().position();
  // Height above the target's origin at which the ray is aimed: the centre of the zombie's or the
  // player's collider, or 1.0 when there is none.
  float centre = 1.0f;
  if (_zombieController) {
    if (_zombieController->_collider) centre = _zombieController->_collider->center.y;
  } else if (PlayerController* p = LevelSession::FindPlayer(); p && p->_collider) {
    centre = p->_collider->center.y;
  }
  const df::Vec3 dir = _targetTransform->transform().position() + df::Vec3(0.0f, centre, 0.0f) - head;
  // A near-zero vector cannot be normalised, so a target right at the head counts as unseen.
  if (glm::dot(dir, dir) < 1e-8f) return false;
  df::RaycastHit hit;
  // The ray has no length limit, so callers compare _targetDistance with _targetSeeRange
  // themselves. The hit must be the target's own transform; another object hit instead means the
  // view is blocked.
  return df::Physics::Raycast(head, glm::normalize(dir), hit, df::Physics::kInfinity, RayMasks::kSight) &&
         hit.transform == &_targetTransform->transform();
}

// 60 degrees to either side of the head's forward direction makes a cone 120 degrees wide. The
// angle is taken in 3D, so a height difference counts too, while distance and obstacles are left
// to the caller. It measures to the player, even where SightRay aims at a different
// _targetTransform.
bool EnemyController::InViewCone() const {
  PlayerController* p = LevelSession::FindPlayer();
  if (!_shooting || !_shooting->_headTransform || !p) return false;
  df::Transform& head = _shooting->_headTransform->transform();
  return df::math::Angle(head.forward(), p->transform().position() - head.position()) <= 60.0f;
}

void EnemyController::CheckSeeTarget() {
  LevelSession* session = LevelSession::Current();
  if (_pasif || !session || !session->PlayerHasMoved() || _wMeleeAttacing) return;
  if (_enemyOffScreenIndicator && !_enemyOffScreenIndicator->isInShootingscreen) return;
  if (session->ThereIsNoise()) {
    // A confirmation is already pending, so noise does not cut it short. If AngleSee fails it
    // clears the flag, and the next check can react to the noise.
    if (patrol && angleSeeDedect) return;
    if (patrol) CancelPatrol();
    TargetSeen();
    return;
  }
  // This may put the enemy into search mode, yet the check for the live target still runs
  // afterwards in the same call.
  CheckDeadEnemies();
  if (!_angleSee) {
    if (_targetDistance > _targetSeeRange) return;
    // Spotted by closeness: the patrol ends as with a confirmed sighting, or the enemy would
    // go on looking at its patrol point while it fights.
    if (patrol) CancelPatrol();
    TargetSeen();
    return;
  }
  if (!InViewCone() || _targetDistance > _targetSeeRange || !SightRay()) return;
  if (patrol) {
    // The flag keeps repeated checks from queueing a second confirmation during the 0.75 seconds.
    if (!angleSeeDedect) {
      angleSeeDedect = true;
      Invoke("AngleSee", 0.75f);
    }
    return;
  }
  TargetSeen();
}

// Second look after the delay, repeating the cone, range and ray tests. A failed look clears
// angleSeeDedect so that CheckSeeTarget can start a new delay. CancelPatrol has to come before
// TargetSeen, since it sets Idle and drops the path, which would undo the behaviour TargetSeen has
// just chosen.
void EnemyController::AngleSee() {
  if (_enemyState != EnemyState::Hit && _enemyState != EnemyState::Dead && !_wMeleeAttacing && InViewCone() &&
      _targetDistance <= _targetSeeRange && SightRay()) {
    UnlemIndicator(1);
    CancelPatrol();
    TargetSeen();
    return;
  }
  angleSeeDedect = false;
}

void EnemyController::CheckDeadEnemies() {
  LevelSession* session = LevelSession::Current();
  if (!patrol || !session || !_myTransform) return;
  const df::Vec3 me = _myTransform->position();
  df::Transform* head = _shooting && _shooting->_headTransform ? &_shooting->_headTransform->transform() : nullptr;
  const std::uint32_t bodyMask = RayMasks::kDeadBodySight;
  for (size_t i = 0; i < session->DeadEnemies().size(); ++i) {
    EnemyController* b = session->DeadEnemies()[i].Get();
    if (!b) continue;
    // A body already in seeDiedEnemies is skipped, so it raises this enemy's alarm once and does
    // not restart the search.
    if (std::find(seeDiedEnemies.begin(), seeDiedEnemies.end(), &b->gameObject()) != seeDiedEnemies.end()) continue;
    const bool onScreen = !b->_enemyOffScreenIndicator || b->_enemyOffScreenIndicator->isInShootingscreen;
    const float d = Utilitiess::Distance(me, b->transform().position());
    // Nearer than 4 units an on-screen body is noticed without any view test. A body without an
    // indicator counts as on screen.
    bool found = d < 4.0f && onScreen;
    if (!found && head && onScreen && d <= _targetSeeRange && b->_deathTrigger &&
        df::math::Angle(head->forward(), b->transform().position() - head->position()) <= 60.0f) {
      // Farther off, the body must be in range and in the cone, and a ray aimed 0.25 above its
      // death trigger must hit that trigger's object.
      const df::Vec3 dir = b->_deathTrigger->transform().position() + df::Vec3(0.0f, 0.25f, 0.0f) - head->position();
      df::RaycastHit hit;
      found = glm::dot(dir, dir) > 1e-8f &&
              df::Physics::Raycast(head->position(), glm::normalize(dir), hit, df::Physics::kInfinity, bodyMask) &&
              hit.collider && &hit.collider->gameObject() == b->_deathTrigger.Get();
    }
    if (found) {
      DeadEnemyDetected(static_cast<int>(i));
      return;
    }
  }
}

void EnemyController::DeadEnemyDetected(int index) {
  LevelSession* session = LevelSession::Current();
  if (!session || index < 0 || index >= static_cast<int>(session->DeadEnemies().size())) return;
  EnemyController* b = session->DeadEnemies()[static_cast<size_t>(index)].Get();
  if (!b) return;
  seeDiedEnemies.emplace_back(&b->gameObject());
  search = true;
  randomWayPoints = true;
  lookAtDeadEnemy = &b->gameObject();
  searchCount = 0;
  _searchPoints.clear();
  // The body has to be entry 0, because Patroling walks to index 0 first and SeeEnemyDiedStart
  // runs there too.
  _searchPoints.push_back(b->transform().position());
  PlayerController* player = LevelSession::FindPlayer();
  df::NavMeshSystem* nav = df::NavMeshSystem::Find();
  // Without a mesh to sample there are no extra search points; the body alone is searched.
  if (nav && player) {
    // Adds up to three points to the body's, from random probes around the player snapped to the
    // mesh. The cap of 100 attempts ends the loop when sampling keeps failing.
    for (int attempt = 0; _searchPoints.size() < 4 && attempt < 100; ++attempt) {
      const df::Vec3 probe = player->transform().position() + df::Vec3(0, 1, 0) + Rnd().insideUnitSphere() * 5.0f;
      if (auto hit = nav->SamplePosition(probe, df::Physics::kInfinity)) _searchPoints.push_back(hit->position);
    }
  }
  // The dead enemy's route joins this one's, so the random walk after the search covers both.
  for (auto& wp : b->_wayPoints) _wayPoints.push_back(wp);
  const float toBody = b->_deathTrigger && _myTransform
                           ? Utilitiess::Distance(_myTransform->position(), b->_deathTrigger->transform().position())
                           : 0.0f;
  SeeEnemyDied(toBody > 8.0f);
}

void EnemyController::SeeEnemyDied(bool runToEnemy) {
  (void)runToEnemy;  // the search has already begun when the choice comes; it simply goes on
  UnlemIndicator(0);
  _enemyState = EnemyState::PatrolIdle;
  LevelSession* session = LevelSession::Current();
  const float v = Utilitiess::CalculateVolume(_targetDistance);
  // The body was recorded before this call, so a size of 1 means the first find; later bodies get
  // the sound effect without the spoken line.
  if (seeDiedEnemies.size() <= 1 && session) session->EnemySpeech(7, v);
  if (session) session->PlaySFX(SoundId::DeadComradeFound, v);
  if (_animator) {
    _animator->SetBool("Patrol", false);
    _animator->SetBool("PatrolHand", false);
  }
  if (_agent && _agent->enabled()) _agent->ResetPath();
  if (_animator) _animator->SetBool("PatrolSearch", true);
  // Relies on search and a zero searchCount set by DeadEnemyDetected, which select the 0.8 to 1.2
  // second pause.
  PatrolStart();
  if (!dontActivateStealthMusicWhenSeeDeadEnemy && session) session->PlayStealthMusic();
}

void EnemyController::UnlemIndicator(int colorIndex) {
  LevelSession* session = LevelSession::Current();
  GameUIManager* ui = session ? session->Hud() : nullptr;
  if (!ui) return;
  df::Transform* head = _shooting && _shooting->_headTransform ? &_shooting->_headTransform->transform() : _myTransform;
  ui->ShowUnlem(colorIndex, head);
}

df::GameObject* EnemyController::GetCoverPoint() {
  // A predefined point is returned as it is, without the tag, active and height tests below.
  if (_preDefinedCoverPoint) return _preDefinedCoverPoint.Get();
  LevelSession* session = LevelSession::Current();
  if (!session) return nullptr;
  auto& poses = session->CoverPoses();
  const int n = static_cast<int>(poses.size());
  // Shuffles the session's own list in place, so that the first suitable point is a random one.
  // Other code must not rely on the order of CoverPoses or keep indexes into it.
  for (int i = 0; i < n; ++i) std::swap(poses[static_cast<size_t>(i)], poses[static_cast<size_t>(Rnd().Range(i, n))]);
  for (auto& p : poses) {
    if (!p) continue;
    if (p->tag != CoverPoint::kFreeTag || !p->activeInHierarchy()) continue;
    if (std::fabs(p->transform().position().y - _groundYPos) > 1.0f) continue;
    return p.Get();
  }
  return nullptr;
}
