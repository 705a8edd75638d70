/*
 * Runs one reusable grenade from throw to blast. Launch shows the object, gives it a velocity and
 * starts Explode, which waits out a fuse that differs between the player's throw and an enemy's
 * and then calls Blast. Blast hurts whoever is near and hides the object again, which makes it
 * available for the next throw. _targetDistance and _direction must be set before Launch, because
 * the velocity and the player's fuse are worked out from them.
 */
#include "game/player/Grenade.h"

#include "game/core/GameLayers.h"

#include <cmath>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "game/core/Utilitiess.h"
#include "game/core/GlobalAccess.h"
#include "game/level/LevelSession.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyVoices.h"
#include "game/player/PlayerController.h"
#include "game/props/EnvironmentObject.h"
#include "game/zombies/ZombieController.h"

DF_COMPONENT_IMPL(Grenade)

void Grenade::Awake() {
  _rigidbody = GetComponent<df::Rigidbody>();
  _gravity = std::fabs(df::Physics::gravity().y);
  // LaunchVelocity divides by gravity, so a world without any falls back to the usual value.
  if (_gravity <= 0.0f) _gravity = 9.81f;
  _collider = GetComponent<df::CapsuleCollider>();
  auto& resources = df::Engine::Current().resources;
  if (resources.HasTemplate("Explosion")) {
    if (df::GameObject* e = resources.Instantiate("Explosion")) {
      e->SetActive(false);
      _explosion = e;
    }
  }
  _myTransform = &transform();
}

bool Grenade::active() const { return gameObject().activeSelf(); }

// The horizontal speed u is fixed by _throwHeigh, and the vertical speed s grows with the
// distance. For gravity 9.81, height 2 and distance 10, u is 6.26 and s is 7.83; the flight lasts
// 2 * 7.83 / 9.81 = 1.6 s, and 6.26 * 1.6 gives the 10 back. This holds for a level direction of
// unit length and a landing at launch height.
df::Vec3 Grenade::LaunchVelocity(bool zombieTarget) const {
  const float u = std::sqrt(2.0f * _gravity * _throwHeigh);
  const float t = 2.0f * u / _gravity;
  const float s = _targetDistance / t;
  df::Vec3 v(u * _direction.x, s, u * _direction.z);
  if (zombieTarget) v /= 1.25f;
  return v;
}

void Grenade::Launch(bool player, float targetYPos) {
  // Explode may have switched gravity off at the end of the previous throw.
  if (_rigidbody) _rigidbody->useGravity = true;
  gameObject().SetActive(true);
  bool zombieTarget = false;
  if (player) {
    PlayerController* p = LevelSession::FindPlayer();
    zombieTarget = p && p->_zombieController;
  }
  if (_rigidbody) _rigidbody->SetVelocity(LaunchVelocity(zombieTarget));
  StartCoroutine(Explode(player, targetYPos));
}

df::Routine Grenade::Explode(bool player, float targetYPos) {
  // The session is looked up after each wait: a routine holds no pointer across frames.
  if (_collider) _collider->SetEnabled(false);
  co_await df::WaitSeconds(0.2);
  if (_collider) _collider->SetEnabled(true);
  if (player) {
    // Throws beyond 18 get a longer flight time: the landing checks start 2.2 s after the launch
    // instead of 1.4 s.
    co_await df::WaitSeconds(_targetDistance > 18.0f ? 1.6 : 0.8);
    PlayerController* p = LevelSession::FindPlayer();
    LevelSession* session = LevelSession::Current();
    if (p && p->_enemies.size() >= 2 && session) session->EnemySpeech(5, 1.0f);
    co_await df::WaitSeconds(0.35);
    co_await df::WaitSeconds(0.05);
    bool landed = false;
    // Up to four checks, 0.05 s apart. The grenade has landed when it is less than 0.2 above the
    // target height or slower than 1, and is then set 0.1 above that height. If no check succeeds,
    // it explodes where it is.
    for (int i = 0; i < 4 && !landed; ++i) {
      const double y = _myTransform->position().y;
      const float speed = _rigidbody ? glm::length(_rigidbody->velocity()) : 0.0f;
      if (static_cast<double>(targetYPos) + 0.2 > y || speed < 1.0f) {
        const df::Vec3 pos = _myTransform->position();
        _myTransform->SetPosition(df::Vec3(pos.x, targetYPos + 0.1f, pos.z));
        if (_rigidbody) _rigidbody->useGravity = false;
        landed = true;
        break;
      }
      if (i < 3) co_await df::WaitSeconds(0.05);
    }
    globals::Vibrate(HapticKind::SoftImpact);
    co_await df::WaitSeconds(0.05);
  } else {
    if (LevelSession* session = LevelSession::Current()) session->EnemySpeech(4, 1.0f);
    float t = 0.7f;
    co_await df::WaitSeconds(0.7);
    auto beep = [](float intensity) {
      if (LevelSession* session = LevelSession::Current()) session->PlaySFX(SoundId::GrenadeBeep, 1.0f);
      globals::Vibrate(intensity, 0.5f);
    };
    // The pauses shrink by 0.1 s a beep, 0.6 then 0.5 and so on, until t runs out; a last 0.1 s
    // pause leads into the fixed bursts of three, four and five beeps, each burst vibrating
    // harder.
    while (true) {  // accelerating beeps
      beep(0.1f);
      t = t - 0.1f;
      if (t > 0.0f) {
        co_await df::WaitSeconds(t);
      } else {
        co_await df::WaitSeconds(0.1);
        break;
      }
    }
    for (int i = 0; i < 3; ++i) {
      beep(0.2f);
      co_await df::WaitSeconds(i < 2 ? 0.1 : 0.05);
    }
    for (int i = 0; i < 4; ++i) {
      beep(0.3f);
      co_await df::WaitSeconds(i < 3 ? 0.05 : 0.025);
    }
    for (int i = 0; i < 5; ++i) {
      beep(0.4f);
      co_await df::NextFrame();
      if (i < 4) co_await df::WaitSeconds(0.025);
    }
  }
  Blast(player);
}

void Grenade::ReserveTargets(std::size_t enemies, std::size_t zombies) {
  _enemiesHit.reserve(enemies);
  _zombiesHit.reserve(zombies);
}

// Enemies within 5 and zombies and props within 6 are reached by distance alone; the player beyond
// 1 must also be in the line of the blast.
void Grenade::Blast(bool player) {
  (void)player;
  LevelSession* session = LevelSession::Current();
  globals::Vibrate(1.0f, 0.1f, 0.5f);
  const df::Vec3 here = _myTransform->position();
  if (_explosion) {
    // Switched off first so that the effect is activated anew even if it was still showing from
    // the last blast.
    _explosion->SetActive(false);
    _explosion->transform().SetPosition(here);
    _explosion->SetActive(true);
  }
  if (session) session->PlaySFX(SoundId::GrenadeExplosion, 1.0f);
  if (session) session->Shake(3.0f, false, 0.4f);
  if (session) {
    session->SetNoise(true);
    std::vector<df::Ref<EnemyController>>& enemies = _enemiesHit;
    enemies.assign(session->Enemies().begin(), session->Enemies().end());
    for (auto& e : enemies) {
      if (!e || Utilitiess::Distance(here, e->transform().position()) >= 5.0f) continue;
      df::Transform& et = e->transform();
      // Aiming at the enemy's own height turns it toward the blast without tilting it.
      et.LookAt(df::Vec3(here.x, et.position().y, here.z));
      e->GetHit(e->_health, et.position() + df::Vec3(0, 1, 0), true, true, false, false);
    }
    std::vector<df::Ref<ZombieController>>& zombies = _zombiesHit;
    zombies.assign(session->Zombies().begin(), session->Zombies().end());
    for (auto& z : zombies) {
      if (z && Utilitiess::Distance(here, z->transform().position()) < 6.0f) z->Blow(player);
    }
    for (auto& prop : session->RigidProps()) {
      if (!prop || Utilitiess::Distance(here, prop->transform().position()) >= 6.0f) continue;
      prop->EnvironmentEffect(df::Vec3(0.0f), prop->transform().position() - here, session->Noise(), 3.0f);
    }
  }
  if (PlayerController* p = LevelSession::FindPlayer()) {
    df::Transform& pt = p->transform();
    const float d = Utilitiess::Distance(here, pt.position());
    // Below 1 the blast kills without a ray. From 1 up to 5 the ray must reach the player: below 3
    // it still kills, and beyond that it takes half of the current health, so a player with 80 at
    // distance 4 is dealt 40.
    bool lethal = d < 1.0f;
    bool half = false;
    if (!lethal && d < 5.0f) {
      const float centre = p->_collider ? p->_collider->center.y : 1.0f;
      const df::Vec3 aim(pt.position().x, centre + p->groundYPos, pt.position().z);
      df::RaycastHit hit;
      const df::Vec3 dir = aim - here;
      if (glm::dot(dir, dir) > 0.0f &&
          df::Physics::Raycast(here, glm::normalize(dir), hit, df::Physics::kInfinity, RayMasks::kBlastReach) &&
          hit.transform == &pt) {
        lethal = d < 3.0f;
        half = !lethal;
      }
    }
    if (lethal || half) {
      pt.LookAt(df::Vec3(here.x, pt.position().y, here.z));
      const float damage = lethal ? p->_health : p->_health * 0.5f;
      p->SetHitSource(here);
      p->GetHit(damage, pt.position() + df::Vec3(0, 1, 0), lethal, true, false, false, 1.0f);
    }
  }
  // This comes last, since active() turning false lets the owner throw again.
  gameObject().SetActive(false);
}
