/*
 * Handles weapons and grenades for a player or an enemy, branching on the controller that Setup
 * found. ShootingCheck decides whether to fire, ShootStart starts animation, sound and flash, and
 * ShootRAY, a separate step, resolves the hit and spends the round. _animShootLock holds off new
 * actions during a shot, reload, throw or equip, and _fireRateShootLock holds the next shot;
 * AnimShootLockFalse frees the first at once and the second after the fire rate. ReloadDone and
 * EquipDone must follow their animations, or the locks stay on. Setup has to run first, as it
 * finds the animator and controllers.
 */
#include "game/player/Shooting.h"

#include "game/camera/FPSTargetCollider.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameLayers.h"
#include "game/core/GlobalVars.h"
#include "game/core/Utilitiess.h"
#include "game/core/GlobalAccess.h"
#include "game/level/LevelSession.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/HeavyWeapon.h"
#include "game/level/LevelManager.h"
#include "game/player/Grenade.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerVoice.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponPicker.h"
#include "game/props/EnvironmentObject.h"
#include "game/zombies/ZombieController.h"
#include "game/hud/GameUIManager.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

DF_COMPONENT_IMPL(Shooting)

bool Shooting::isPlayer() const { return static_cast<bool>(_playerController); }

namespace {
// Whole-number ranges leave out the upper end. The list picks here rely on it: Range(0, size)
// gives an index from 0 to size - 1.
df::Random& Rnd() { return df::Engine::Current().random; }

// Tries the template first and falls back to a bare object of the same name. A template without an
// audio source gets one added, so both routes end with a source under the parent.
df::AudioSource* MakeSource(const char* templateName, df::Transform& parent) {
  auto& resources = df::Engine::Current().resources;
  if (resources.HasTemplate(templateName)) {
    if (df::GameObject* go = resources.Instantiate(templateName, &parent)) {
      go->transform().SetLocalPosition(df::Vec3(0.0f));
      if (auto* s = go->GetComponent<df::AudioSource>()) return s;
      return go->AddComponent<df::AudioSource>();
    }
  }
  df::GameObject* go = df::TheWorld().CreateGameObject(templateName, &parent);
  return go->AddComponent<df::AudioSource>();
}

// Returns null for an empty list, and callers then keep the clip already set. The pointer leads
// into the weapon's own list, so use it before that list can change.
const df::AudioClipPtr* RandomClip(const std::vector<df::AudioClipPtr>& clips) {
  if (clips.empty()) return nullptr;
  return &clips[static_cast<size_t>(Rnd().Range(0, static_cast<int>(clips.size())))];
}
}  // namespace

// Puts the piece exactly on the holder, with no offset, no turn and scale 1. Without a holder it
// becomes a root object at the world origin.
void Shooting::Attach(df::GameObject& piece, df::GameObject* holder) {
  df::Transform& t = piece.transform();
  t.SetParent(holder ? &holder->transform() : nullptr, false);
  t.SetLocalPosition(df::Vec3(0.0f));
  t.SetLocalRotation(df::Quat(1, 0, 0, 0));
  t.SetLocalScale(df::Vec3(1.0f));
}

// ---- set-up ---------------------------------------------------------------------------

void Shooting::Setup() {
  // The controllers are looked up while neither is known; a later Setup keeps the one found.
  if (!_playerController && !_enemyController) {
    _playerController = GetComponent<PlayerController>();
    _enemyController = GetComponent<EnemyController>();
  }
  _ANIMATOR = GetComponentInChildren<df::Animator>(true);
  _animatorOverrideController = _ANIMATOR;
  // Clips put in for an earlier weapon must not remain when SetWeapon sets its own.
  if (_ANIMATOR) _ANIMATOR->ClearOverrides();

  _shootAudio = MakeSource("ShootAudio", transform());
  _reloadAudio = MakeSource("ReloadAudio", transform());
  _shellAudio = MakeSource("ShellAudio", transform());

  LevelSession* session = LevelSession::Current();
  GlobalVars* gv = globals::Vars();
  const GameConfig* config = gv && gv->gameConfig ? gv->gameConfig.get() : nullptr;
  if (isPlayer()) {
    if (session) _grenade = session->PlayerGrenade();
    if (config) {
      shootVolume = config->playerShootVolume;
      reloadVolume = config->playerReloadVolume;
      shellVolume = config->playerShellVolume;
    }
  } else {
    if (session) _grenade = session->EnemyGrenade();
    if (config) {
      shootVolume = config->enemyShootVolume;
      reloadVolume = config->enemyReloadVolume;
      shellVolume = config->enemyShellVolume;
    }
  }

  auto& resources = df::Engine::Current().resources;
  _muzzleParticles.clear();
  if (resources.HasTemplate("MuzzleParticles")) {
    if (df::GameObject* m = resources.Instantiate("MuzzleParticles")) {
      _muzzleParticlesTransform = m;
      // The order of the children matters: ShootStart and ShootEnd treat the last particle system
      // collected here differently from the others.
      for (df::Transform* child : m->transform().children()) {
        if (auto* ps = child->gameObject().GetComponent<df::ParticleSystem>()) _muzzleParticles.emplace_back(ps);
      }
    }
  }
  if (resources.HasTemplate("BulletParticle")) {
    if (df::GameObject* b = resources.Instantiate("BulletParticle")) {
      _bulletParticleTransform = b;
      _bulletParticle = b->GetComponent<df::ParticleSystem>();
    }
  }
  // Comes last because it uses the animator and asks isPlayer, both settled above.
  SetWeapon();
}

// Picks the first weapon by one of three routes: displayWeapon where there is no level manager,
// the globally selected weapon for a player, or a random entry of the level's list for an enemy.
// If the weapon cannot be made, it stops before the animator and the ammunition display are
// touched.
void Shooting::SetWeapon() {
  auto& resources = df::Engine::Current().resources;
  LevelSession* session = LevelSession::Current();
  LevelManager* lm = session ? session->Level() : nullptr;
  GlobalVars* gv = globals::Vars();
  // Gives null for an empty name, a missing template or an object without a Weapon, so each route
  // needs just one test.
  auto create = [&](const std::string& name) -> Weapon* {
    const std::string path = "Weapons/" + name;
    if (name.empty() || !resources.HasTemplate(path)) return nullptr;
    df::GameObject* go = resources.Instantiate(path, _weaponHolder ? &_weaponHolder->transform() : nullptr);
    if (!go) return nullptr;
    go->transform().SetLocalPosition(df::Vec3(0.0f));
    go->transform().SetLocalRotation(df::Quat(1, 0, 0, 0));
    return go->GetComponent<Weapon>();
  };
  Weapon* w = nullptr;
  if (!lm && !displayWeapon.empty()) {
    w = create(displayWeapon);
    _currentWeapon = w;
    if (!w) return;
  } else if (isPlayer()) {
    w = create(gv ? gv->selectedWeaponName : std::string());
    _currentWeapon = w;
    if (!w) return;
    if (w->melee) {
      if (_ANIMATOR) _ANIMATOR->SetBool("NoGun", true);
      // A two-piece melee weapon has one piece for each hand: the first goes to _weaponHolder, the
      // second to the right-hand holder.
      if (w->_meleeWeaponHolers.size() == 2) {
        if (w->_meleeWeaponHolers[0]) Attach(*w->_meleeWeaponHolers[0], _weaponHolder.Get());
        if (w->_meleeWeaponHolers[1]) Attach(*w->_meleeWeaponHolers[1], _weaponHolderRightHand.Get());
      }
    }
    if (gv) {
      w->_damage = gv->selectedWeaponDamage;
      w->_capacity = gv->selectedWeaponCapacity;
    }
    const float magazines = lm ? lm->playerStartMagazineCount : 0.0f;
    // Total rounds, split into loaded and reserve. With capacity 30, 2.5 magazines give 75: 30
    // loaded and 45 in reserve. Half a magazine gives 15 loaded and none in reserve.
    const int a = static_cast<int>(magazines * static_cast<float>(w->_capacity));
    w->_loadedBulletCount = std::clamp(a, 0, std::max(w->_capacity, 0));
    w->_totalBulletCount = std::max(a - w->_capacity, 0);
    // A player who starts with no rounds at all gets the first-time warning in Reload.
    firsOutOffAmmoWarning = w->_loadedBulletCount + w->_totalBulletCount <= 0;
  } else {
    if (!lm || lm->enemyWeapons.empty()) return;
    const WpType& entry = lm->enemyWeapons[static_cast<size_t>(Rnd().Range(0, static_cast<int>(lm->enemyWeapons.size())))];
    w = create(WeaponName(entry.weapon));
    _currentWeapon = w;
    if (!w) return;
    const GameConfig* config = gv && gv->gameConfig ? gv->gameConfig.get() : nullptr;
    if (config && !config->difficultySetups.empty()) {
      // The clamp keeps a stored difficulty outside the list from reading past its ends.
      const int d = std::clamp(gv->difficultyIndex, 0, static_cast<int>(config->difficultySetups.size()) - 1);
      if (const auto& setup = config->difficultySetups[static_cast<size_t>(d)]) w->_damage = setup->enemyWeaponDamage;
    }
    w->_capacity = entry.capacity;
    // Large enough that an enemy in practice does not run dry.
    w->_totalBulletCount = 1000000;
    // A one-in-two chance to start with a full magazine; otherwise the weapon keeps the loaded
    // count it was created with.
    if (Rnd().Range(0, 2) == 0) w->_loadedBulletCount = w->_capacity;
  }
  if (_ANIMATOR) _ANIMATOR->SetInteger("WeaponType", w->_weaponType);
  SetShootAnimationState("Shoot", w->_shootAnimation.get(), w->_shootAnimSpeed);
  ShowAmmoCount();
}

void Shooting::ShowAmmoCount() {
  if (!isPlayer()) return;
  LevelSession* session = LevelSession::Current();
  if (session && session->Hud()) session->Hud()->UpdateBulletCount(_currentWeapon.Get(), _weaponPicked);
}

void Shooting::SetShootAnimationState(const std::string& stateName, const df::AnimationClip* animClip, float speed) {
  if (_animatorOverrideController && animClip) _animatorOverrideController->SetOverride(stateName, animClip);
  // A speed of 0 or less becomes 1, since the shot animation would otherwise stand still or run
  // backwards.
  if (isPlayer() && _ANIMATOR) _ANIMATOR->SetFloat("ShootSpeed", speed > 0.0f ? speed : 1.0f);
}

void Shooting::SetAnimationState(const std::string& stateName, const df::AnimationClip* animClip) {
  if (_animatorOverrideController && animClip) _animatorOverrideController->SetOverride(stateName, animClip);
}

// ---- firing ---------------------------------------------------------------------------

void Shooting::Update() {
  soundVolume = globals::SoundOn() ? 1.0f : 0.0f;
  // ShootEnd sets this to 1, and at 20 per second it is gone after 0.05 seconds. ShootStart
  // refuses to fire until then.
  if (_shootEndDelay > 0.0f) _shootEndDelay -= 20.0f * df::GameTime().deltaTime;
  if (!isPlayer()) return;
  if (waitForAnimShootLockForPickingWeapon && !_animShootLock) {
    WeaponPicker* picker = waitForAnimShootLockForPickingWeapon.Get();
    // Cleared before the call so that one waiting pick-up is carried out once.
    waitForAnimShootLockForPickingWeapon.Reset();
    PickWeapon(picker);
  }
  LevelSession* session = LevelSession::Current();
  const bool stageGoesOn = session && !session->StageTargets().empty();
  // Retries the reload as long as the magazine is empty, which covers calls that Reload turned
  // down because a shot was still playing. Between fights, with no stage targets, it does not run.
  if (!_animShootLock && _currentWeapon && _currentWeapon->_loadedBulletCount <= 0 && stageGoesOn) {
    Reload();
  }
  GameUIManager* hud = session ? session->Hud() : nullptr;
  if (hud && _currentWeapon) {
    const Weapon& w = *_currentWeapon;
    // The button idles when a reload is running, the magazine is full or the reserve is empty: the
    // same cases in which RefreshBullets does nothing.
    hud->SetReloadButtonIdle(_reloading || w._loadedBulletCount >= w._capacity || w._totalBulletCount <= 0);
  }
}

void Shooting::ShootingCheck() {
  if (_animShootLock || _weaponEquiping || _dontShoot || !_currentWeapon || _currentWeapon->melee) return;
  Weapon& w = *_currentWeapon;
  if (w._loadedBulletCount <= 0) {
    // An empty picked-up weapon without reserve is not reloaded; ShootRAY replaces or drops it
    // after its last round.
    if (_weaponPicked && w._totalBulletCount <= 0) return;
    Reload();
    return;
  }
  // The fire-rate lock is tested last, so an empty magazine can start its reload without waiting
  // for it.
  if (!_fireRateShootLock) ShootStart();
}

void Shooting::ShootStart() {
  if (_shootEndDelay > 0.0f || !_currentWeapon) return;
  Weapon& w = *_currentWeapon;
  // _loopSound separates the two kinds of gun. Without it each shot has its own trigger and locks;
  // with it the gun is automatic and fires until ShootEnd.
  if (!w._loopSound) {
    if (_ANIMATOR) _ANIMATOR->SetTrigger("Shot");
    // A release still pending from the last shot would otherwise clear the lock set just below and
    // let the next shot out too early.
    CancelInvoke("FireRateShootLockFalse");
    _animShootLock = true;
    _fireRateShootLock = true;
  } else {
    // Automatic fire starts its loops once; further calls are ignored until ShootEnd clears
    // _shootStarted.
    if (_shootStarted) return;
    if (_ANIMATOR) _ANIMATOR->SetBool("Shoot", true);
  }
  LevelSession* session = LevelSession::Current();
  // One shot start in six makes the player speak.
  if (isPlayer() && Rnd().Range(0, 6) == 0 && session) session->PlayerSpeech(1);
  // The player's own gun plays at full volume; an enemy's depends on the distance to its target.
  const float v = isPlayer() ? 1.0f : Utilitiess::CalculateVolume(_enemyController ? _enemyController->_targetDistance : 0.0f);
  _shootStarted = true;
  GlobalVars* gv = globals::Vars();
  const bool slow = gv && gv->slowMotionEffect;
  const float slowPitch = gv && gv->gameConfig ? gv->gameConfig->slowMoPitch : 1.0f;
  if (_shootAudio) {
    _shootAudio->loop = w._loopSound;
    _shootAudio->pitch = w._shootPitch * (slow ? slowPitch : 1.0f);
    if (const auto* clip = RandomClip(w._shootSounds)) _shootAudio->clip = *clip;
    _shootAudio->volume = v * soundVolume * shootVolume;
    _shootAudio->Play();
  }
  if (w._shellSound && _shellAudio) {
    _shellAudio->loop = w._loopSound;
    _shellAudio->clip = w._shellSound;
    _shellAudio->pitch = slow ? slowPitch : 1.0f;
    _shellAudio->volume = v * soundVolume;
    _shellAudio->Play();
  }
  ShootEffect();
  const size_t n = _muzzleParticles.size();
  // Stops one short, as the last system is played apart. Writing i + 1 < n instead of i < n - 1
  // keeps an empty list from wrapping the unsigned count round to a huge number.
  for (size_t i = 0; i + 1 < n; ++i) {
    if (auto* ps = _muzzleParticles[i].Get()) {
      ps->main().looping = w._loopSound;
      ps->Play();
    }
  }
  if (w._bulletParticlePosition && _bulletParticle) {
    // A single shot removes casings left from the one before, so they do not count against
    // maxParticles.
    if (!w._loopSound) _bulletParticle->Clear();
    auto& m = _bulletParticle->main();
    m.startSize = df::Vec2(w._bulletParticleSize);
    m.maxParticles = w._bulletParticleCount;
    m.emissionRate = static_cast<float>(w._bulletParticleRate);
    m.looping = w._loopSound;
    _bulletParticle->Play();
  }
  // The last system plays with each single shot, but for automatic fire it waits until ShootEnd.
  if (!w._loopSound && n > 0 && _muzzleParticles[n - 1]) _muzzleParticles[n - 1]->Play();
}

// Does nothing unless a shot was started, so other methods can call it before any change of weapon
// or state. It stops what loops but leaves both shoot locks alone.
void Shooting::ShootEnd() {
  if (!_shootStarted) return;
  if (PlayerController* p = _playerController.Get()) p->ResetAccuracy();
  _shootEndDelay = 1.0f;
  _shootStarted = false;
  if (!_currentWeapon) return;
  Weapon& w = *_currentWeapon;
  if (w._loopSound) {
    if (_ANIMATOR) _ANIMATOR->SetBool("Shoot", false);
    if (_shootAudio) {
      GlobalVars* gv = globals::Vars();
      const bool slow = gv && gv->slowMotionEffect;
      const float slowPitch = gv && gv->gameConfig ? gv->gameConfig->slowMoPitch : 1.0f;
      const float v = isPlayer() ? 1.0f : Utilitiess::CalculateVolume(_enemyController ? _enemyController->_targetDistance : 0.0f);
      _shootAudio->Stop();
      _shootAudio->loop = false;
      // Without end clips the firing clip stays and plays through once more, as looping has just
      // been turned off.
      if (const auto* clip = RandomClip(w._shootEnds)) _shootAudio->clip = *clip;
      _shootAudio->pitch = slow ? _shootAudio->pitch * slowPitch : w._shootPitch;
      _shootAudio->volume = v * soundVolume * shootVolume;
      _shootAudio->Play();
    }
    const size_t n = _muzzleParticles.size();
    for (size_t i = 0; i + 1 < n; ++i) {
      // Turning looping off lets the flash run out instead of cutting it short.
      if (auto* ps = _muzzleParticles[i].Get()) ps->main().looping = false;
    }
    if (w._bulletParticlePosition && _bulletParticle) _bulletParticle->Stop();
    if (n > 0 && _muzzleParticles[n - 1]) _muzzleParticles[n - 1]->Play();
  }
  if (w._shellSound && _shellAudio) _shellAudio->loop = false;
}

void Shooting::ShootEffect() {
  // Remembers the frame, so that LateUpdate places the effects again in the same frame and not in
  // later ones.
  _effectFrame = df::GameTime().frameCount;
  PlaceEffectsAtTheGun();
}

void Shooting::LateUpdate() { KeepShotEffectsAtTheGun(); }

void Shooting::KeepShotEffectsAtTheGun() {
  // A shot from an animation event leaves before the frame's pose is done (the hand's aim
  // turns the gun after it): the flash and the casings go where the gun ended up.
  if (_effectFrame == df::GameTime().frameCount) PlaceEffectsAtTheGun();
}

void Shooting::PlaceEffectsAtTheGun() {
  if (!_currentWeapon) return;
  Weapon& w = *_currentWeapon;
  if (_muzzleParticlesTransform && w._muzzleParticlePosition) {
    df::Transform& at = w._muzzleParticlePosition->transform();
    // The effects are not children of the gun, so its position and rotation are copied over for
    // each shot.
    _muzzleParticlesTransform->transform().SetPositionAndRotation(at.position(), at.rotation());
  }
  if (_bulletParticleTransform && w._bulletParticlePosition) {
    df::Transform& at = w._bulletParticlePosition->transform();
    _bulletParticleTransform->transform().SetPositionAndRotation(at.position(), at.rotation());
  }
}

namespace {
// Stamina adds up to a third of the base damage and accuracy up to a half when both run from 0 to
// 1. Damage 30 with stamina 0.5 and accuracy 1 gives 5 + 30 + 15 = 50. Without game data it is the
// plain weapon damage.
float WeaponDamage(const Weapon& w) {
  GlobalVars* gv = globals::Vars();
  const float W = static_cast<float>(w._damage);
  const float stamina = gv && gv->gameData ? gv->gameData->staminaProgress : 0.0f;
  const float accuracy = gv && gv->gameData ? gv->gameData->accuracyProgress : 0.0f;
  return (stamina * W) / 3.0f + W + (accuracy * W) * 0.5f;
}
// Signed angle about the up axis between the zombie's forward and the direction to the given
// point; 0 means the hit comes from straight ahead.
float AngleToForward(const df::Vec3& from, df::Transform& zombie) {
  return df::math::SignedAngle(from - zombie.position(), zombie.forward(), df::math::kUp);
}
}  // namespace

// The direction has fallbacks: the component's own forward without a _shootRay, then the ray's
// forward, and for a player's single shot at a target outside first person, the unit vector from
// the muzzle to his aim point on it.
df::Vec3 Shooting::ShotDirection(const df::Transform* target) const {
  if (!_shootRay) return transform().forward();
  const df::Transform& origin = _shootRay->transform();
  const PlayerController* player = _playerController.Get();
  // Automatic fire keeps to the chest's aim, whose drift is its spread.
  const bool singleShot = _currentWeapon && !_currentWeapon->_loopSound;
  if (!player || !target || player->fpsMode || !singleShot) return origin.forward();
  const df::Vec3 to = player->AimPointOn(*target) - origin.position();
  const float length = glm::length(to);
  // A target on top of the muzzle has no direction of its own.
  return length > 1e-3f ? to / length : origin.forward();
}

// Resolves one round. A first-person player shoots through the crosshair; otherwise the
// point-blank check comes first and a ray from the muzzle second. The round is spent whatever was
// hit, and then an empty magazine leads to a reload, the next weapon in the bag or the player's
// own gun.
void Shooting::ShootRAY(df::Transform* target) {
  if (_weaponEquiping || !_currentWeapon) return;
  Weapon& w = *_currentWeapon;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = _playerController.Get();
  EnemyController* enemy = _enemyController.Get();
  GlobalVars* gv = globals::Vars();
  if (!w._silence && session) session->SetNoise(true);
  const bool automatic = w._loopSound;
  // Returns true if the hit object was a prop and has been pushed, so the caller adds its miss
  // sound just for other surfaces. Props make that sound themselves now and then: one hit in three
  // for automatic guns, one in two for the others.
  auto propHit = [&](const df::RaycastHit& hit, bool byEnemy) -> bool {
    EnvironmentObject* prop = hit.collider ? hit.collider->GetComponent<EnvironmentObject>() : nullptr;
    if (!prop) return false;
    const df::Vec3 dir = _shootRay ? _shootRay->transform().forward() : transform().forward();
    prop->EnvironmentEffect(hit.point, dir, (session ? session->Noise() : nullptr), w.environmentObjForceMultiply);
    if (byEnemy) globals::Vibrate(HapticKind::SoftImpact);
    if (Rnd().Range(0, automatic ? 3 : 2) == 0 && session) session->PlaySFX(SoundId::BulletMiss, 1.0f);
    return true;
  };

  if (player && player->fpsMode) {
    // First-person shots fly from the camera through the crosshair.
    df::RaycastHit hit;
    const df::Camera* cam = df::Camera::main();
    GameUIManager* hud = session ? session->Hud() : nullptr;
    const std::uint32_t mask = RayMasks::kFirstPersonShot;
    // Stays false without a camera, HUD or aim point. The round is then spent without hitting
    // anything.
    bool didHit = false;
    df::Vec3 aim;
    if (cam && hud && hud->FpsAimPoint(aim)) {
      const df::Ray ray = cam->ScreenPointToRay(aim);
      didHit = df::Physics::Raycast(ray.origin, ray.direction, hit, df::Physics::kInfinity, mask);
    }
    FPSTargetCollider* zone = didHit && hit.collider && hit.collider->CompareTag(GameTags::kFpsTarget)
                                  ? hit.collider->GetComponent<FPSTargetCollider>()
                                  : nullptr;
    if (zone) {
      // Measured to the collider that was struck; nearer than _heavyHitRange the enemy takes a
      // heavy hit.
      const float d = glm::length(hit.collider->transform().position() - player->transform().position());
      const float damage = WeaponDamage(w);
      const bool head = zone->bodyPart == TargetBodyPart::Head;
      if (EnemyController* e = zone->enemyController.Get()) {
        e->GetHit(damage, hit.point, d < w._heavyHitRange, false, false, head);
      } else if (ZombieController* z = zone->zombieController.Get()) {
        z->GetHit(true, AngleToForward(hit.point, z->transform()), damage, false, false, head, zone->bodyPart);
      }
    } else if (didHit && !propHit(hit, false) && session) {
      session->PlaySFX(SoundId::BulletMiss, 1.0f);
    }
  } else if (!InCollisionCheck() && _shootRay) {
    // When InCollisionCheck returns true it has already dealt the hit, so no ray follows and one
    // round does not count twice.
    df::Transform& origin = _shootRay->transform();
    const std::uint32_t mask = RayMasks::kShot;
    df::RaycastHit hit;
    if (df::Physics::Raycast(origin.position(), ShotDirection(target), hit, df::Physics::kInfinity, mask)) {
      // An enemy's shoot trigger is part of its body: the fire decision starts shooting when
      // it sees it, so the shot that follows must count it as a hit on the enemy.
      const EnemyController* aimed = player ? player->_enemyController.Get() : nullptr;
      // The trigger counts just for the enemy the player is aiming at, and when that enemy is also
      // the target passed in.
      const bool onShootTrigger = aimed && aimed->_shootTrigger && hit.collider &&
                                  &hit.collider->gameObject() == aimed->_shootTrigger.Get() &&
                                  target == &aimed->transform();
      if (target && (hit.transform == target || onShootTrigger)) {
        if (player) {
          const float accuracy = gv && gv->gameData ? gv->gameData->accuracyProgress : 0.0f;
          // Sets the chance of a lucky head shot: h is 0 in one of 16 cases at accuracy 0 and one
          // of 12 at accuracy 1.
          const int h = Rnd().Range(0, static_cast<int>(16.0f - 4.0f * accuracy));
          // Sets the chance of a stray bullet: l is 0 in one of 2 cases at accuracy 0 and one of 4
          // at accuracy 1.
          const int l = Rnd().Range(0, static_cast<int>(2.0f + 2.0f * accuracy));
          const float td = player->_targetDistance;
          EnemyController* e = player->_enemyController.Get();
          // In stealth mode a shot at an enemy on patrol does not stray.
          const bool neverMiss = player->stealthMode && e && e->patrol;
          // Just automatic fire beyond 4 units can stray, and a head-shot roll overrides it. At
          // accuracy 0 that makes 1/2 * 15/16, about 47 percent misses; at accuracy 1 it is 1/4 *
          // 11/12, about 23 percent.
          if (l == 0 && h != 0 && td > 4.0f && automatic && !neverMiss) {
            if (session) session->PlaySFX(SoundId::BulletMiss, 1.0f);
          } else {
            const float damage = WeaponDamage(w);
            // Closer than 3 units a hit counts as a head shot without the roll.
            const bool headShot = h == 0 || td < 3.0f;
            if (e) {
              e->GetHit(damage, hit.point, td < w._heavyHitRange, false, false, headShot);
            } else if (ZombieController* z = player->_zombieController.Get()) {
              z->GetHit(true, AngleToForward(player->transform().position(), z->transform()), damage,
                        td < w._heavyHitRange, td > 5.0f, headShot, TargetBodyPart::none);
            }
          }
        } else if (enemy) {
          const float td = enemy->_targetDistance;
          const float W = static_cast<float>(w._damage);
          if (ZombieController* z = enemy->_zombieController.Get()) {
            z->GetHit(false, AngleToForward(enemy->transform().position(), z->transform()), W, w._heavyHitRange > td,
                      td > 5.0f, td < 3.0f, TargetBodyPart::none);
          } else if (PlayerController* p = LevelSession::FindPlayer()) {
            int m = 1;
            if (gv && gv->gameConfig && !gv->gameConfig->difficultySetups.empty()) {
              const int d = std::clamp(gv->difficultyIndex, 0, static_cast<int>(gv->gameConfig->difficultySetups.size()) - 1);
              if (const auto& setup = gv->gameConfig->difficultySetups[static_cast<size_t>(d)]) m = setup->enemyMaxMissChance;
            }
            // At least 1, so the ranges below are not empty. With m at 1 an enemy outside
            // first-person play hits with each shot.
            m = std::max(m, 1);
            bool miss;
            if (p->fpsMode) {
              // Two results out of m + 2 are hits: with m at 4, one shot in three.
              miss = Rnd().Range(0, m + 2) > 1;
            } else if (td < 3.0f) {
              miss = false;
            } else if (automatic) {
              // One shot in m hits: with m at 4, one in four.
              miss = Rnd().Range(0, m) > 0;
            } else {
              // Two rolls make single shots more accurate than automatic fire. With m at 4, r is 1
              // to 4 and the hit chance 1/r, on average 25/48, or about 52 percent.
              const int r = Rnd().Range(1, m + 1);
              miss = Rnd().Range(0, r) > 0;
            }
            // A player in stealth mode is hit even when the roll says miss.
            if (miss && !p->stealthMode) {
              if (session) session->PlaySFX(SoundId::BulletMiss, 1.0f);
            } else {
              p->SetHitSource(transform().position());
              p->GetHit(W, hit.point, w._heavyHitRange > td, false, td < 2.0f, true, 0.2f);
            }
          }
        }
      } else if (!propHit(hit, enemy != nullptr)) {
        if (session) session->PlaySFX(SoundId::BulletMiss, 1.0f);
      }
    }
  }

  // The gun may have moved since ShootStart, so the effects are placed again for the frame in
  // which the round leaves.
  ShootEffect();
  w._loadedBulletCount -= 1;
  if (_weaponPicked) {
    if (w._loadedBulletCount < 1) {
      w._loadedBulletCount = 0;
      WeaponPicker* picker = _weaponPicker.Get();
      // A picked-up weapon is used up in steps: first its reserve, then the next weapon in the
      // bag, and at last the player's own weapon returns.
      if (w._totalBulletCount > 0) {
        Reload();
      } else if (picker && picker->bag && picker->index + 1 < static_cast<int>(picker->weaponTypes.size())) {
        // The picker keeps the index, so it still tells which of its weapons is in use. DropWeapon
        // must come before EquipPickWeapon, because it throws away whatever _currentWeapon holds.
        picker->index += 1;
        DropWeapon();
        EquipPickWeapon(picker->weaponTypes[static_cast<size_t>(picker->index)]);
      } else {
        DropPickedWeapon();
      }
    }
  } else {
    // Whole-number division: with capacity 30 the limit is 7, so 7 or fewer rounds in total bring
    // out new ammunition, unless some is already lying there.
    if (player && session && !player->fpsMode && w._loadedBulletCount + w._totalBulletCount <= w._capacity / 4 &&
        !(session->Ammo() && session->Ammo()->activeSelf())) {
      session->SpawnAmmo();
    }
    if (w._loadedBulletCount < 1) {
      w._loadedBulletCount = 0;
      // After a single shot the animation lock may still be on. Reload then returns early and
      // Update tries again.
      Reload();
    }
  }
  ShowAmmoCount();
}

// Point-blank shots are head shots, which kill a zombie outright; a boss with a life left is
// not killed by one, so these shots carry the gun's damage too or a boss standing close could
// never be hurt.
bool Shooting::InCollisionCheck() {
  // True means the hit has been dealt here. The player's check reaches 2 units, an enemy's 4.
  if (PlayerController* player = _playerController.Get()) {
    if (player->_targetDistance > 2.0f) return false;
    const float heavy = _currentWeapon ? _currentWeapon->_heavyHitRange : 0.0f;
    if (EnemyController* e = player->_enemyController.Get()) {
      // An enemy takes a damage of 0 here with the head-shot flag set, unlike the zombie below,
      // which also gets the gun's damage.
      e->GetHit(0.0f, e->transform().position() + df::Vec3(0, 1, 0), player->_targetDistance < heavy, false, false, true);
      return true;
    }
    if (ZombieController* z = player->_zombieController.Get()) {
      const float damage = _currentWeapon ? WeaponDamage(*_currentWeapon) : 0.0f;
      z->GetHit(true, 0.0f, damage, false, false, true, TargetBodyPart::none);
      return true;
    }
    return false;
  }
  if (EnemyController* enemy = _enemyController.Get()) {
    if (enemy->_targetDistance > 4.0f) return false;
    if (ZombieController* z = enemy->_zombieController.Get()) {
      const float damage = _currentWeapon ? static_cast<float>(_currentWeapon->_damage) : 0.0f;
      z->GetHit(false, 0.0f, damage, false, false, true, TargetBodyPart::none);
      return true;
    }
    PlayerController* p = LevelSession::FindPlayer();
    // In ordinary play an enemy standing close still has to hit the player by ray, with the miss
    // chances in ShootRAY.
    if (p && (p->fpsMode || p->stealthMode)) {
      p->GetHit(0.0f, p->transform().position() + df::Vec3(0, 1, 0), false, false, true, true, 1.0f);
      return true;
    }
  }
  return false;
}

// ---- reloading and ammunition ----------------------------------------------------------

void Shooting::RefreshBullets() {
  // Reload on request, before the magazine is empty. It does not look at _animShootLock, so it can
  // cut into a shot, whereas Reload waits.
  if (!_currentWeapon || _reloading) return;
  Weapon& w = *_currentWeapon;
  if (w._totalBulletCount <= 0 || w._loadedBulletCount >= w._capacity) return;
  ShootEnd();
  // These three stay on until ReloadDone, so the reload animation has to end there.
  _animShootLock = _fireRateShootLock = _reloading = true;
  if (_ANIMATOR) _ANIMATOR->SetTrigger("Reload");
}

// Starts a reload, or deals with an empty reserve by warning the player and bringing out
// ammunition. ShootEnd comes before the lock test, so automatic fire stops even when the reload
// itself has to wait.
void Shooting::Reload() {
  ShootEnd();
  if (_animShootLock || !_currentWeapon) return;
  Weapon& w = *_currentWeapon;
  LevelSession* session = LevelSession::Current();
  PlayerController* player = _playerController.Get();
  GameUIManager* hud = session ? session->Hud() : nullptr;
  GlobalVars* gv = globals::Vars();
  const int levelInd = gv && gv->gameData ? gv->gameData->levelInd : 0;
  const bool gun = !w.melee;
  // The first warning returns without bringing out ammunition. The flag is cleared, so the next
  // call goes on to the branch below.
  if (firsOutOffAmmoWarning && w._loadedBulletCount + w._totalBulletCount <= 0 && levelInd > 1 && gun) {
    if (hud) hud->ShowOutOfAmmo(true);
    firsOutOffAmmoWarning = false;
    return;
  }
  if (w._totalBulletCount <= 0 && player) {
    const bool warningShown = hud && hud->OutOfAmmoShown();
    // While the warning is showing, repeated calls from Update do not show it again or make the
    // player speak again.
    if (!warningShown && !player->fpsMode && levelInd > 1 && gun) {
      if (hud) hud->ShowOutOfAmmo(true);
      if (session) session->PlayerSpeech(5);
    }
    if (session) {
      df::GameObject* ammo = session->Ammo();
      if (ammo && ammo->activeSelf()) {
        // Ammunition 12 or more units away is hidden and spawned anew; anything nearer is left for
        // the player to fetch.
        if (Utilitiess::Distance(ammo->transform().position(), player->transform().position()) >= 12.0f) {
          ammo->SetActive(false);
          session->SpawnAmmo();
        }
      } else {
        session->SpawnAmmo();
      }
    }
    // First-person play does not send the player to fetch ammunition; the pick-up is applied at
    // once.
    if (player->fpsMode) PickAmmoImmediate();
    return;
  }
  if (w._totalBulletCount > 0 && w._loadedBulletCount < w._capacity) {
    ShootEnd();
    _animShootLock = _fireRateShootLock = _reloading = true;
    if (_ANIMATOR) _ANIMATOR->SetTrigger("Reload");
  }
}

void Shooting::ReloadSound(int i) {
  if (!_currentWeapon || !_reloadAudio) return;
  auto& sounds = _currentWeapon->_reloadSounds;
  // An index outside the weapon's list is ignored, so an animation with more sound steps than the
  // weapon has clips does no harm.
  if (i < 0 || i >= static_cast<int>(sounds.size())) return;
  GlobalVars* gv = globals::Vars();
  const bool slow = gv && gv->slowMotionEffect;
  const float v = isPlayer() ? 1.0f : Utilitiess::CalculateVolume(_enemyController ? _enemyController->_targetDistance : 0.0f);
  _reloadAudio->clip = sounds[static_cast<size_t>(i)];
  _reloadAudio->volume = v * soundVolume * reloadVolume;
  _reloadAudio->pitch = slow && gv->gameConfig ? gv->gameConfig->slowMoPitch : 1.0f;
  _reloadAudio->Play();
  if (isPlayer()) globals::Vibrate(HapticKind::SoftImpact);
}

void Shooting::RevolveSound() {
  if (!_currentWeapon || !_reloadAudio || !_currentWeapon->_revolveSound) return;
  GlobalVars* gv = globals::Vars();
  const bool slow = gv && gv->slowMotionEffect;
  const float v = isPlayer() ? 1.0f : Utilitiess::CalculateVolume(_enemyController ? _enemyController->_targetDistance : 0.0f);
  _reloadAudio->clip = _currentWeapon->_revolveSound;
  _reloadAudio->volume = v * soundVolume * reloadVolume;
  _reloadAudio->pitch = slow && gv->gameConfig ? gv->gameConfig->slowMoPitch : 1.0f;
  _reloadAudio->Play();
  if (isPlayer()) globals::Vibrate(HapticKind::LightImpact);
}

void Shooting::ReloadDone() {
  if (_currentWeapon) {
    Weapon& w = *_currentWeapon;
    // Takes what is missing or what is left, whichever is less. With capacity 30, 8 loaded and 12
    // in reserve it moves 12, leaving 20 and 0. The lower limit of 0 keeps an overfull magazine
    // from flowing back into the reserve.
    const int n = std::max(0, std::min(w._totalBulletCount, w._capacity - w._loadedBulletCount));
    w._loadedBulletCount += n;
    w._totalBulletCount -= n;
  }
  // Done even without a weapon, so the locks do not stay on.
  AnimShootLockFalse();
  LevelSession* session = LevelSession::Current();
  if (isPlayer() && Rnd().Range(0, 6) == 0 && session) session->PlayerSpeech(2);
  ShowAmmoCount();
  _reloading = false;
}

// Ends the animation part of a shot, reload or equip, and starts the wait before the next shot.
void Shooting::AnimShootLockFalse() {
  _animShootLock = false;
  // Leaves a single timer running; an older one would free the next shot too early.
  CancelInvoke("FireRateShootLockFalse");
  const float rate = _currentWeapon ? _currentWeapon->_fireRate : 0.0f;
  // Up to 0.05 seconds are added at random, so a rate of 0.2 waits between 0.2 and 0.25 seconds.
  Invoke("FireRateShootLockFalse", Rnd().Range(rate, rate + 0.05f));
}

void Shooting::FireRateShootLockFalse() { _fireRateShootLock = false; }

void Shooting::PickAmmo() {
  LevelSession* session = LevelSession::Current();
  LevelManager* lm = session ? session->Level() : nullptr;
  if (_currentWeapon && lm && !lm->stages.empty()) {
    // Once the last stage is passed, its magazine count goes on being used.
    const int i = std::min(lm->stageIndex, static_cast<int>(lm->stages.size()) - 1);
    const float magazines = lm->stages[static_cast<size_t>(std::max(i, 0))].ammoMagazineCount;
    // Fractions of a magazine count: 1.5 magazines of 20 rounds with a factor of 2 add 60 to the
    // reserve.
    _currentWeapon->_totalBulletCount +=
        static_cast<int>(magazines * static_cast<float>(_currentWeapon->_capacity) *
                         static_cast<float>(session->DoubleMagazine()));
  }
  GameUIManager* hud = session ? session->Hud() : nullptr;
  if (hud) hud->ShowOutOfAmmo(false);
  // The reserve changed even when the reload below has to wait for the shot in progress.
  ShowAmmoCount();
  // Loads the new rounds if the magazine has room. With a full magazine it just ends any firing.
  Reload();
}

void Shooting::PickAmmoImmediate() {
  LevelSession* session = LevelSession::Current();
  LevelManager* lm = session ? session->Level() : nullptr;
  // Stricter than PickAmmo: past the last stage nothing is handed out.
  if (!lm || lm->stageIndex >= static_cast<int>(lm->stages.size())) return;
  if (session->Ammo()) session->Ammo()->SetActive(false);
  globals::Vibrate(HapticKind::SoftImpact);
  PickAmmo();
  if (session) session->PlaySFX(SoundId::Pickup, 1.0f);
  session->PlayerSpeech(6);
}

// ---- weapons --------------------------------------------------------------------------

void Shooting::PickWeapon(WeaponPicker* weaponPicker) {
  // Equips a weapon from the picker. A primary weapon replaces the one in hand for good; otherwise
  // the player's own weapon is holstered and returns when the picked one is empty.
  if (!weaponPicker || weaponPicker->weaponTypes.empty()) return;
  if (_animShootLock) {
    // The swap waits for the running animation, and Update calls again when the lock is off. A
    // second picker touched meanwhile takes the place of the first.
    waitForAnimShootLockForPickingWeapon = weaponPicker;
    return;
  }
  ShootEnd();
  const int index = std::clamp(weaponPicker->index, 0, static_cast<int>(weaponPicker->weaponTypes.size()) - 1);
  // A reference, as EquipPickWeapon may write the magazine count back into the picker.
  PickedWpType& type = weaponPicker->weaponTypes[static_cast<size_t>(index)];
  LevelSession* session = LevelSession::Current();
  if (weaponPicker->makePrimaryWeapon) {
    // _weaponPicked and _myWeapon are not changed here, so a primary weapon is not treated as
    // borrowed.
    DropWeapon();
    EquipPickWeapon(type);
    if (type.magazineCount > 0.0f && session) {
      if (session->Hud()) session->Hud()->ShowOutOfAmmo(false);
      if (session->Ammo()) session->Ammo()->SetActive(false);
    }
    return;
  }
  if (session && session->Hud()) session->Hud()->ShowOutOfAmmo(false);
  if (session && session->Ammo()) session->Ammo()->SetActive(false);
  // A second pick-up throws away the first. Holstering it instead would overwrite _myWeapon and
  // lose the player's own gun.
  if (_weaponPicked) {
    DropWeapon();
  } else {
    UnEquipMyWeapon();
  }
  _weaponPicker = weaponPicker;
  EquipPickWeapon(type);
  // The other weapons of a bag are carried on the body, type 0 in the handgun holder and the rest
  // in the rifle holder.
  if (weaponPicker->bag && weaponPicker->weaponTypes.size() >= 2) {
    for (size_t i = 0; i < weaponPicker->weaponTypes.size(); ++i) {
      if (static_cast<int>(i) == index) continue;
      df::GameObject* obj = weaponPicker->weaponTypes[i].weaponObj.Get();
      Weapon* other = obj ? obj->GetComponent<Weapon>() : nullptr;
      if (!other) continue;
      Attach(*obj, other->_weaponType == 0 ? _handGunHolder.Get() : _rifleHolder.Get());
      // A turn of -10 to 9 degrees: Attach gives weapons in the same holder the same pose, and
      // this sets them slightly apart.
      obj->transform().SetLocalEulerAngles(df::Vec3(0.0f, static_cast<float>(Rnd().Range(-10, 10)), 0.0f));
      obj->SetActive(true);
    }
  }
}

void Shooting::EquipPickWeapon(PickedWpType& weaponType) {
  _dontUseClearShotOnly = weaponType.dontUseClearShotOnly;
  Weapon* w = weaponType.weaponObj ? weaponType.weaponObj->GetComponent<Weapon>() : nullptr;
  // An entry without a weapon object leaves _currentWeapon as it was.
  if (!w) return;
  _currentWeapon = w;
  w->_damage = weaponType.damage;
  w->_capacity = weaponType.capacity;
  // Changes the picker's own entry. With capacity 30, a count of 0 is stored as 1 and gives 30
  // loaded with no reserve; 0.5 gives 15 and none; 2.5 gives 30 and 45.
  float& m = weaponType.magazineCount;
  if (m <= 0.0f) {
    m = 1.0f;
    w->_loadedBulletCount = w->_capacity;
  } else if (m < 1.0f) {
    w->_loadedBulletCount = static_cast<int>(static_cast<float>(w->_capacity) * m);
  } else {
    w->_loadedBulletCount = w->_capacity;
  }
  // Works for the three cases above, since the loaded rounds are taken off the total.
  w->_totalBulletCount = static_cast<int>(m * static_cast<float>(w->_capacity)) - w->_loadedBulletCount;
  EquipWeapon();
}

void Shooting::UnEquipMyWeapon() {
  _weaponPicked = true;
  // Must happen before EquipPickWeapon replaces _currentWeapon, or the way back to the player's
  // own weapon is lost.
  _myWeapon = _currentWeapon;
  Weapon* w = _currentWeapon.Get();
  if (!w) return;
  if (w->melee && w->_meleeWeaponHolers.size() == 2) {
    if (w->_meleeWeaponHolers[0]) Attach(*w->_meleeWeaponHolers[0], _handGunHolder.Get());
    if (w->_meleeWeaponHolers[1]) Attach(*w->_meleeWeaponHolers[1], _rifleHolder.Get());
  } else {
    Attach(w->gameObject(), w->_weaponType == 0 ? _handGunHolder.Get() : _rifleHolder.Get());
  }
}

// Throws the weapon in hand into the world. _currentWeapon still points to it afterwards, so the
// caller has to equip another one.
void Shooting::DropWeapon() {
  ShootEnd();
  Weapon* w = _currentWeapon.Get();
  if (!w) return;
  w->transform().SetParent(nullptr, true);
  if (auto* rb = w->GetComponent<df::Rigidbody>()) {
    // A held weapon is moved by its holder; here physics takes over, with a random push that goes
    // upwards at 3 to 6.
    rb->useGravity = true;
    rb->isKinematic = false;
    rb->SetVelocity(df::Vec3(Rnd().Range(-2.0f, 2.0f), static_cast<float>(Rnd().Range(3, 7)), Rnd().Range(-2.0f, 2.0f)));
    rb->SetAngularVelocity(df::Vec3(static_cast<float>(Rnd().Range(-40, 40)), static_cast<float>(Rnd().Range(-40, 40)),
                                    static_cast<float>(Rnd().Range(-40, 40))));
  }
}

void Shooting::DropPickedWeapon() {
  ShootEnd();
  // Has to come before _currentWeapon changes, or the player's own weapon would be thrown.
  DropWeapon();
  _weaponPicked = false;
  _currentWeapon = _myWeapon;
  EquipWeapon();
}

// Goes back to the remembered weapon without throwing the present one, which stays where it is.
void Shooting::EquipMyWeapon() {
  ShootEnd();
  _weaponPicked = false;
  _currentWeapon = _myWeapon;
  EquipWeapon();
}

// Prepares the animator and locks for the weapon already set in _currentWeapon. For a player the
// "Equip" animation follows and the locks wait for EquipDone; an enemy has the weapon in hand at
// once.
void Shooting::EquipWeapon() {
  Weapon* w = _currentWeapon.Get();
  if (!w) return;
  if (_ANIMATOR) {
    _ANIMATOR->SetBool("NoGun", w->melee);
    _ANIMATOR->SetInteger("WeaponType", w->_weaponType);
  }
  _weaponEquiping = _animShootLock = _fireRateShootLock = true;
  SetShootAnimationState("Shoot", w->_shootAnimation.get(), w->_shootAnimSpeed);
  if (!isPlayer()) {
    GlobalVars* gv = globals::Vars();
    if (gv && gv->gameConfig) {
      // Brings back the configured volumes, which EquipHeavyWeapon replaces with its own.
      shootVolume = gv->gameConfig->enemyShootVolume;
      reloadVolume = gv->gameConfig->enemyReloadVolume;
      shellVolume = gv->gameConfig->enemyShellVolume;
    }
    Equiping();
    _weaponEquiping = false;
    AnimShootLockFalse();
    return;
  }
  ShowAmmoCount();
  if (_ANIMATOR) _ANIMATOR->SetTrigger("Equip");
}

// Puts the weapon into the hand, apart from EquipWeapon so that a player's animation can choose
// the moment.
void Shooting::Equiping() {
  Weapon* w = _currentWeapon.Get();
  if (!w) return;
  if (w->melee && w->_meleeWeaponHolers.size() == 2) {
    if (w->_meleeWeaponHolers[0]) Attach(*w->_meleeWeaponHolers[0], _weaponHolder.Get());
    if (w->_meleeWeaponHolers[1]) Attach(*w->_meleeWeaponHolers[1], _weaponHolderRightHand.Get());
    return;
  }
  // Weapons waiting in a picker may be inactive, so the object is switched on before it is shown
  // in the hand.
  w->gameObject().SetActive(true);
  Attach(w->gameObject(), _weaponHolder.Get());
}

void Shooting::EquipDone() {
  _weaponEquiping = false;
  AnimShootLockFalse();
}

// Takes over a weapon with no equip animation and no locks. The heavy weapon is not attached to
// the hand but stays where it stands, while the own weapon is holstered and kept for
// EquipMyWeapon.
void Shooting::EquipHeavyWeapon(HeavyWeapon* heavyWeapon) {
  ShootEnd();
  if (!heavyWeapon || !heavyWeapon->weapon) return;
  _myWeapon = _currentWeapon;
  if (Weapon* own = _myWeapon.Get()) Attach(own->gameObject(), own->_weaponType == 0 ? _handGunHolder.Get() : _rifleHolder.Get());
  _currentWeapon = heavyWeapon->weapon;
  shootVolume = reloadVolume = shellVolume = 0.75f;
  SetShootAnimationState("Shoot", _currentWeapon->_shootAnimation.get(), _currentWeapon->_shootAnimSpeed);
}

// Clears flags and nothing more: looping sound and flash go on, and a later ShootEnd would do
// nothing. Call ShootEnd first if firing may be under way. A reload or equip flag is not touched.
void Shooting::ResetValues() {
  _animShootLock = false;
  CancelInvoke("FireRateShootLockFalse");
  _fireRateShootLock = false;
  _shootStarted = false;
}

// Acts on sounds already playing; the next shot or reload works out its volume afresh.
void Shooting::ImmediateSoundsVolumeChange(float value) {
  if (_shootAudio) _shootAudio->volume = shootVolume * value;
  if (_reloadAudio) _reloadAudio->volume = reloadVolume * value;
  if (_shellAudio) _shellAudio->volume = shellVolume * value;
}

// ---- grenades -------------------------------------------------------------------------

void Shooting::ThrowGrenade(float dist, df::Vec3 direction, float grenadeGroundPosition) {
  Grenade* g = _grenade.Get();
  // There is one grenade to reuse, so no new throw starts while it is active.
  if (!g || g->active()) return;
  // Kept for LounchGreneade, which runs later, when the throw animation releases the grenade.
  grenadeGroundPos = grenadeGroundPosition;
  _animShootLock = true;
  // The throw lands up to 1 unit short or long.
  g->_targetDistance = dist + Rnd().Range(-1.0f, 1.0f);
  g->_direction = direction;
  // Below 5 units the throw has its own animation and a height of 3; farther throws use 2.
  if (dist < 5.0f) {
    g->_throwHeigh = 3.0f;
    if (_ANIMATOR) _ANIMATOR->SetTrigger("GrenadeC");
    return;
  }
  g->_throwHeigh = 2.0f;
  PlayerController* p = _playerController.Get();
  if (p && p->fpsMode) {
    // First-person throws arc higher; the ride's own idle pose has no throw animation.
    g->_throwHeigh = 3.0f;
    if (p->_ANIMATOR && p->_ANIMATOR->GetBool("idleOverride")) {
      // No animation will free the lock on this route, so it is freed here and the grenade leaves
      // at once.
      _animShootLock = false;
      LounchGreneade();
      return;
    }
  }
  if (_ANIMATOR) _ANIMATOR->SetTrigger("GrenadeF");
}

void Shooting::LounchGreneade() {
  Grenade* g = _grenade.Get();
  if (!g) return;
  // Moved to the hand before launch, since the flight begins at the grenade's own position.
  if (_grenadeHand) g->transform().SetPosition(_grenadeHand->transform().position());
  g->Launch(isPlayer(), grenadeGroundPos);
}
