/*
 * Drives the player frame by frame: it turns the stick into a camera-relative direction, chooses a
 * target, handles cover, fires and feeds the animator. Update first refreshes the lists of near
 * characters, then picks the target from them, then decides on cover and fire, and moves and turns
 * the player last, so the later steps work with this frame's target. Setup has to run before that,
 * because it finds the components and helper objects the other methods use; until it sets run,
 * Update does no more than remove drift.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/GameLayers.h"
#include "game/core/GlobalVars.h"
#include "game/core/Utilitiess.h"
#include "game/core/GlobalAccess.h"
#include "game/level/LevelSession.h"
#include "game/level/NearList.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyVoices.h"
#include "game/hud/GameUIManager.h"
#include "game/menus/SkinChange.h"
#include "game/player/CoverSteering.h"
#include "game/hud/EnemyOffScreenIndicator.h"
#include "engine/ui/RectTransform.h"
#include "game/level/EventingScript.h"
#include "game/camera/CamControlTrigger.h"
#include "game/camera/CamFollow.h"
#include "game/player/WeaponPicker.h"
#include "engine/ui/Button.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"
#include "game/player/Grenade.h"
#include "game/player/Ledge.h"
#include "game/player/PlayerVoice.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/zombies/ZombieController.h"

DF_COMPONENT_IMPL(PlayerController)

namespace {
df::Random& Rnd() { return df::Engine::Current().random; }
// An empty holder or a missing child gives null, so the chained look-ups in Setup end in empty
// references instead of failing.
df::GameObject* Child(const df::Ref<df::GameObject>& holder, int i) {
  if (!holder) return nullptr;
  df::Transform* c = holder->transform().ChildOrNull(i);
  return c ? &c->gameObject() : nullptr;
}
df::GameObject* Child(df::GameObject* holder, int i) {
  if (!holder) return nullptr;
  df::Transform* c = holder->transform().ChildOrNull(i);
  return c ? &c->gameObject() : nullptr;
}
}  // namespace

void PlayerController::SetCapsule(float radius, float height, const df::Vec3& center) {
  if (!_collider) return;
  _collider->radius = radius;
  _collider->height = height;
  _collider->center = center;
}

// ---- set-up ---------------------------------------------------------------------------

void PlayerController::Setup() {
  // Update stays idle while run is false, so no frame works on a half-built player.
  run = false;
  if (df::Camera* cam = df::Camera::main()) _mainCameraTransform = &cam->gameObject();
  _ANIMATOR = GetComponentInChildren<df::Animator>(true);
  _rigidbody = GetComponent<df::Rigidbody>();
  _shooting = GetComponent<Shooting>();
  if (_shooting) {
    _shooting->_playerController = this;
    _shooting->Setup();
  }
  _skinChange = GetComponent<SkinChange>();
  if (_skinChange) _skinChange->Setup();

  // The helpers are found by their place under _playerSetup, 0 to 6. Reordering those children in
  // the template would hand the wrong object to each reference without an error.
  if (df::GameObject* spine = Child(_playerSetup, 4)) _spineAimIK = spine->GetComponent<df::AimIK>();
  if (df::GameObject* arm = Child(_playerSetup, 5)) _rightArmAimIK = arm->GetComponent<df::AimIK>();
  // Aiming starts on the spine alone; _aimIK points at whichever solver the rest of the class
  // should drive.
  if (_rightArmAimIK) _rightArmAimIK->SetEnabled(false);
  _aimIK = _spineAimIK;
  _lookAtIkIK = GetComponentInChildren<df::LookAtIK>(true);
  _lookAtWeight = 0.0f;
  _collider = GetComponent<df::CapsuleCollider>();
  _myTransform = &transform();

  _MOVE_DIRECTION_PIVOT = Child(_playerSetup, 0);
  _MOVE_DIRECTION_HELPER = Child(_MOVE_DIRECTION_PIVOT.Get(), 0);
  _MOVE_DIRECTION_HELPER_OFFSET = Child(_MOVE_DIRECTION_HELPER.Get(), 0);
  _INPUT_YZ_CONVERTER = Child(_playerSetup, 1);
  _lookatPoint = Child(_playerSetup, 2);
  _enemyPositionHelper = Child(_playerSetup, 3);
  _FPS_ZOMBIE_DEST = Child(_playerSetup, 6);
  // These two live in world space.
  if (_lookatPoint) _lookatPoint->transform().SetParent(nullptr, true);
  if (_enemyPositionHelper) _enemyPositionHelper->transform().SetParent(nullptr, true);

  auto& resources = df::Engine::Current().resources;
  if (resources.HasTemplate("BloodParticle")) {
    if (df::GameObject* blood = resources.Instantiate("BloodParticle")) {
      blood->SetActive(false);
      _bloodPartickle = blood;
    }
  }

  _health = 100.0f;
  Invoke("StartSpeech", 0.5f);
  run = true;
}

void PlayerController::StartSpeech() {
  LevelSession* session = LevelSession::Current();
  if (session) session->PlayerSpeech(0);
}

void PlayerController::ReloadBtn() {
  if (_shooting) _shooting->RefreshBullets();
}

void PlayerController::ResetValues() {
  if (_aimIK) _aimIK->positionWeight = 0.0f;
  _covered = false;
  _coverShootLock = false;
  _crouched = false;
  // Needs _crouched cleared first, because StandCapsule picks the height from it.
  StandCapsule();
  if (_ANIMATOR) {
    // A trigger still waiting in the animator would otherwise start a cover or vault after the
    // reset.
    _ANIMATOR->ResetTrigger("Cover");
    _ANIMATOR->ResetTrigger("CancelCvr");
    _ANIMATOR->ResetTrigger("Vault");
    _ANIMATOR->SetBool("Crouch", false);
  }
  if (_shooting) _shooting->ResetValues();
}

// The look point trails its target by a share of the remaining way: at 60 frames a second, 10/60
// or a sixth of it per frame. Looking turns the body toward this point, so target changes are
// smoothed here as well.
void PlayerController::SetLookatPoint(df::Transform& target) {
  if (!_lookatPoint) return;
  df::Transform& p = _lookatPoint->transform();
  p.SetPosition(df::math::Lerp(p.position(), target.position(), df::GameTime().deltaTime * 10.0f));
}

// A zombie's capsule centre is used so that the ray follows its present posture; for other
// targets, or with none, the fixed 1.3 applies.
float PlayerController::FireCheckHeight() const {
  if (_zombieController && _zombieController->_collider) return _zombieController->_collider->center.y;
  return 1.3f;
}

df::Vec3 PlayerController::AimPointOn(const df::Transform& target) const {
  return target.position() + df::Vec3(0.0f, FireCheckHeight(), 0.0f);
}

// Gives the target's place as seen from the cover spot where Cover parks the helper, not from the
// player. The result's x is the side, negative for left, and its y is the depth along the spot's
// facing, negative for behind. Without a target it returns zero, which Cover reads as in front.
df::Vec2 PlayerController::CheckEnemySide() const {
  if (!_enemyPositionHelper || !_targetTransform) return df::Vec2(0.0f);
  const df::Vec3 local = _enemyPositionHelper->transform().InverseTransformPoint(_targetTransform->transform().position());
  return df::Vec2(local.x, local.z);
}

// Root motion alone moves the player across the ground. A body without drag keeps whatever
// speed a collision's push-out gave it, and the player would slide on for the rest of the
// level, fighting the stick; the push-out itself still happens inside the physics step.
void PlayerController::DropDriftVelocity() {
  df::Rigidbody* body = _rigidbody.Get();
  if (!body || body->isKinematic || !body->enabled()) return;
  const df::Vec3 v = body->velocity();
  // The threshold is a squared speed, so it spares bodies slower than 0.0001 a needless write.
  // Vertical speed is kept.
  if (v.x * v.x + v.z * v.z > 1e-8f) body->SetVelocity(df::Vec3(0.0f, v.y, 0.0f));
}

// Turns the stick into the animator's X and Y through a chain of helpers: the pivot faces the
// world direction, its child stands as far ahead as the stick is tilted, and the converter follows
// that child. The converter's position in the player's own space is the result. With the pivot at
// the player's origin, a full push to the player's right gives X 1 and Y 0, whichever way the
// camera looks.
void PlayerController::Movement() {
  const float dt = df::GameTime().deltaTime;
  // Near rest the pivot keeps its last heading, and a zero direction has none to give to
  // LookRotation.
  if (_magnitude > 0.1f && _MOVE_DIRECTION_PIVOT && glm::dot(_direction, _direction) > 0.0f) {
    _MOVE_DIRECTION_PIVOT->transform().SetRotation(df::math::LookRotation(_direction));
  }
  if (_MOVE_DIRECTION_HELPER) _MOVE_DIRECTION_HELPER->transform().SetLocalPosition(df::Vec3(0, 0, glm::length(_direction)));
  if (_INPUT_YZ_CONVERTER && _MOVE_DIRECTION_HELPER) {
    df::Transform& conv = _INPUT_YZ_CONVERTER->transform();
    const df::Vec3 goal = _MOVE_DIRECTION_HELPER->transform().position();
    // On release the converter glides back, so X and Y fade out and the walk does not stop dead;
    // while the stick is held it follows without delay.
    conv.SetPosition(_magnitude < 0.01f ? df::math::Lerp(conv.position(), goal, dt * 10.0f) : goal);
    if (_ANIMATOR && _myTransform) {
      const df::Vec3 local = _myTransform->InverseTransformPoint(conv.position());
      _ANIMATOR->SetFloat("X", local.x);
      _ANIMATOR->SetFloat("Y", local.z);
    }
  }
  GlobalVars* gv = globals::Vars();
  if (_ANIMATOR && gv && gv->gameData) {
    // Because root motion moves the player, this playback speed is the running speed too. It is
    // 0.98 with no progress and 1.082 with both progress values at 1.
    _ANIMATOR->speed = 0.98f + 0.062f * gv->gameData->speedProgress + 0.04f * gv->gameData->staminaProgress;
  }
  // Height is eased to groundYPos here, except during vaults and ledge moves, which must be free
  // to change it.
  if (!_vaulting && !_ledging && !dontMove && _myTransform) {
    const df::Vec3 p = _myTransform->position();
    _myTransform->SetPosition(df::math::Lerp(p, df::Vec3(p.x, groundYPos, p.z), dt * 10.0f));
  }
}

void PlayerController::Looking() {
  const float dt = df::GameTime().deltaTime;
  const bool animLocked = _shooting && _shooting->_animShootLock;
  if (fpsMode) {
    // First-person play keeps the weapon aimed unless an animation locks shooting; otherwise
    // cover, vaults, ledges, melee or the lack of a target also let go of the aim.
    _aimWeight = animLocked ? 0.0f : 1.0f;
  } else {
    const bool meleeWeapon = _shooting && _shooting->_currentWeapon && _shooting->_currentWeapon->melee;
    _aimWeight = (animLocked || _covered || _vaulting || _ledging || !_targeted || _melee || _wMelee || meleeWeapon) ? 0.0f : 1.0f;
  }
  if (_aimIK) {
    _aimIK->positionWeight = df::math::Lerp(_aimIK->positionWeight, _aimWeight, dt * 10.0f);
    // In first-person play the hand-held sway places the aim target instead.
    if (_aimIK->target && !fpsMode) {
      // Recentring uses plain dt, ten times slower than the weights, so the spread set by
      // SetAccuricy wears off gradually.
      df::Transform& t = _aimIK->target->transform();
      t.SetLocalPosition(df::math::Lerp(t.localPosition(), df::Vec3(0.0f, _accuricyYPos, 0.0f), dt));
    }
  }
  if (_lookAtIkIK) _lookAtIkIK->weight = df::math::Lerp(_lookAtIkIK->weight, _lookAtWeight, dt * 10.0f);
  // The weights above are eased before this return, so the aim can still fade out on frames when
  // the body must not turn. An idle player without a target keeps facing the same way.
  if (_covered || _vaulting || dontLook || _wMelee || _ledge || (!_targeted && _magnitude < 0.1f)) return;
  if (!_lookatPoint || !_myTransform) return;
  df::Vec3 dir = _lookatPoint->transform().position() - _myTransform->position();
  // Keeps the body upright; a look point straight above or below gives no heading and is skipped
  // by the next test.
  dir.y = 0.0f;
  if (glm::dot(dir, dir) < 1e-8f) return;
  _myTransform->SetRotation(df::math::Slerp(_myTransform->rotation(), df::math::LookRotation(glm::normalize(dir)), dt * 10.0f));
}

// ---- posture --------------------------------------------------------------------------

void PlayerController::Crouch() {
  // This toggles the animator flag and does not set it. It matches _crouched because CrouchPlayer
  // and UnCrouchPlayer return early when nothing would change; an extra call would invert the
  // pose.
  if (_ANIMATOR) _ANIMATOR->SetBool("Crouch", !_ANIMATOR->GetBool("Crouch"));
}

void PlayerController::CrouchPlayer() {
  if (_crouched) return;
  _crouched = true;
  if (_collider) {
    _collider->height = kCrouchHeight;
    _collider->center = df::Vec3(0.0f, 0.5f, 0.0f);
  }
  Crouch();
}

void PlayerController::UnCrouchPlayer() {
  if (!_crouched) return;
  // Without this, Update would go on watching an object the player no longer crouches behind.
  crouchTransform.Reset();
  _crouched = false;
  if (_collider) {
    _collider->height = kStandHeight;
    _collider->center = df::Vec3(0.0f, 1.0f, 0.0f);
  }
  Crouch();
}

// Moves the player onto the current cover spot, provided the target is not behind it. May be
// called again on later frames until it succeeds.
void PlayerController::Cover() {
  if (!currentCoverPoint || !_enemyPositionHelper) return;
  df::Transform& spot = currentCoverPoint->transform();
  // Has to come before CheckEnemySide, which measures from this helper.
  _enemyPositionHelper->transform().SetPositionAndRotation(spot.position(), spot.rotation());
  const df::Vec2 s = CheckEnemySide();
  if (s.y < 0.0f) return;  // the target is behind the spot; retried while the player stays
  if (df::Transform* marker = spot.ChildOrNull(0)) marker->gameObject().SetActive(false);
  if (_ANIMATOR) {
    _ANIMATOR->SetFloat("EnemyPos", s.x < 0.0f ? -1.0f : 1.0f);
    _ANIMATOR->SetTrigger("Cover");
  }
  // Ducked behind the barrier: enemies aim at the capsule's centre, so a low capsule is what
  // lets the barrier stop their shots.
  SetCapsule(0.2f, kCoverHeight, df::Vec3(0.0f, kCoverHeight / 2.0f, 0.15f));
  _covered = true;
  // Kept apart from _covered because it lasts longer: UnCover clears _covered, while automatic
  // fire stays blocked until CoerShootLockFalse.
  _coverShootLock = true;
  if (_shooting) _shooting->ShootEnd();
  auto& tweens = df::Engine::Current().tweens;
  const df::Vec3 helper = _enemyPositionHelper->transform().position();
  // The slide keeps the player's own height, and both handles are stored so that UnCoverImmediate
  // can stop them midway.
  _coverMove = tweens.Move(gameObject(), df::Vec3(helper.x, transform().position().y, helper.z), 0.2f);
  _coverTurn = tweens.Rotate(gameObject(), _enemyPositionHelper->transform().rotation(), 0.2f);
  if (LevelSession* session = LevelSession::Current()) session->Shake(0.075f, false, 0.5f);
  globals::Vibrate(HapticKind::SoftImpact);
}

// Ends cover but leaves the low capsule and _coverShootLock in place; CoerShootLockFalse ends
// those. The spot itself is switched off for one second.
void PlayerController::UnCover() {
  _covered = false;
  if (currentCoverPoint) {
    if (df::Transform* marker = currentCoverPoint->transform().ChildOrNull(0)) marker->gameObject().SetActive(true);
    currentCoverPoint->SetActive(false);
  }
  Invoke("DeactivateCurrentCoverPoint", 1.0f);
}

// Despite its name this switches the spot back on, one second after UnCover has switched it off.
void PlayerController::DeactivateCurrentCoverPoint() {
  if (currentCoverPoint) currentCoverPoint->SetActive(true);
}

// Second half of the exit that UnCover begins: the capsule grows and fire is allowed at the same
// moment, so the player does not shoot while still ducked.
void PlayerController::CoerShootLockFalse() {
  _coverShootLock = false;
  StandCapsule();
}

void PlayerController::StandCapsule() {
  // A player who crouches returns to crouching height, not to full height.
  if (_crouched) {
    SetCapsule(kStandRadius, kCrouchHeight, df::Vec3(0.0f, 0.5f, 0.0f));
  } else {
    SetCapsule(kStandRadius, kStandHeight, df::Vec3(0.0f, 1.0f, 0.0f));
  }
}

// Leaves cover in a single step, with capsule, lock and tweens all dealt with here. Unlike UnCover
// it does not switch the spot off.
void PlayerController::UnCoverImmediate() {
  if (currentCoverPoint) {
    if (df::Transform* marker = currentCoverPoint->transform().ChildOrNull(0)) marker->gameObject().SetActive(true);
  }
  if (_ANIMATOR) _ANIMATOR->SetTrigger("CancelCvr");
  // A player who breaks cover at once is not pulled back onto the spot.
  df::Engine::Current().tweens.Kill(_coverMove);
  df::Engine::Current().tweens.Kill(_coverTurn);
  StandCapsule();
  _covered = false;
  _coverShootLock = false;
  // A Cover trigger the animator has not used yet would put the player back into the cover pose.
  if (_ANIMATOR) _ANIMATOR->ResetTrigger("Cover");
}

void PlayerController::Vault() {
  if (_ANIMATOR) _ANIMATOR->SetTrigger("Vault");
  // Dropping the vertical freeze lets the body rise over the obstacle; VaultDone puts it back.
  if (_rigidbody) _rigidbody->constraints = df::RigidbodyConstraints::FreezeRotation;
}

void PlayerController::VaultDone() {
  _vaulting = false;
  // Makes the player solid again after the vault.
  if (_collider) _collider->isTrigger = false;
  if (LevelSession* session = LevelSession::Current()) session->Shake(0.1f, true, 0.25f);
  globals::Vibrate(HapticKind::LightImpact);
  if (_rigidbody) {
    _rigidbody->constraints = df::RigidbodyConstraints::FreezeRotation | df::RigidbodyConstraints::FreezePositionY;
  }
}

void PlayerController::LedgingDone() {
  _ledging = false;
  if (_collider) _collider->isTrigger = false;
  if (LevelSession* session = LevelSession::Current()) session->Shake(0.1f, true, 0.25f);
  globals::Vibrate(HapticKind::LightImpact);
}

// ---- frame --------------------------------------------------------------------------

namespace {
GameUIManager* Hud(LevelSession* session) { return session ? session->Hud() : nullptr; }
// The enemy's shoot trigger wraps its body: a ray that meets it has met the enemy.
bool OnShootTrigger(const EnemyController& e, const df::RaycastHit& hit) {
  return e._shootTrigger && hit.collider && &hit.collider->gameObject() == e._shootTrigger.Get();
}
// The ray has no end at `to`, so a true result can mean something beyond it was hit; callers
// compare hit.transform with their target. False means either nothing was hit or the two points
// coincide.
bool RayHits(const df::Vec3& from, const df::Vec3& to, std::uint32_t mask, df::RaycastHit& hit) {
  const df::Vec3 dir = to - from;
  if (glm::dot(dir, dir) < 1e-10f) return false;
  return df::Physics::Raycast(from, glm::normalize(dir), hit, df::Physics::kInfinity, mask);
}
}  // namespace

void PlayerController::Update() {
  // Runs before the run check so that a stopped player does not slide either.
  DropDriftVelocity();
  if (!run || !_myTransform) return;
  LevelSession* session = LevelSession::Current();
  GameUIManager* hud = Hud(session);
  const df::Input* input = df::Engine::Current().GetService<df::Input>();
  if (!(hud && hud->GrenadeHintShown()) && input) {
    _h = input->GetAxis("Horizontal");
    _v = input->GetAxis("Vertical");
  }
  df::Vec3 forward = _mainCameraTransform ? _mainCameraTransform->transform().forward() : df::Vec3(0, 0, 1);
  forward.y = 0.0f;
  // A camera looking straight down has no level heading, so the world's forward stands in for it.
  forward = glm::dot(forward, forward) > 0.0f ? glm::normalize(forward) : df::Vec3(0, 0, 1);
  // The level forward turned a quarter to the right: (0, 0, 1) gives (1, 0, 0).
  const df::Vec3 right(forward.z, 0.0f, -forward.x);
  _direction = _h * right + _v * forward;
  // This is a squared length, and thresholds are squared as well: half tilt gives 0.25, and the
  // 0.1 below is a tilt of about 0.32.
  _magnitude = _h * _h + _v * _v;
  if (_magnitude > 0.1f && session && !session->PlayerHasMoved()) {
    // Automatic fire waits for this first move, so a level does not open with the player shooting
    // unasked.
    session->PlayerMoved();
    if (hud) hud->HideMovementHint();
  }
  if (input) {
    if (input->GetKeyDown(df::Key::G)) ThrowGrenade();
    if (input->GetKeyDown(df::Key::R) && _shooting) _shooting->RefreshBullets();
    if (input->GetKeyDown(df::Key::P) && hud) hud->Pause();
  }
  // A player who is hit, dead or in a weapon melee is held at ground height and neither targets
  // nor fires. The melee case still calls Looking, which then only eases the aim weights.
  if (_getHit || _death || _wMelee) {
    const df::Vec3 p = _myTransform->position();
    _myTransform->SetPosition(df::Vec3(p.x, groundYPos, p.z));
    if (!_wMelee) return;
    Looking();
    return;
  }
  if (_crouched && crouchTransform) {
    df::Transform* parent = crouchTransform->transform().parent();
    // The object crouched behind has been switched off, so there is nothing left to hide behind.
    if (parent && !parent->gameObject().activeSelf()) UnCrouchPlayer();
  }
  // The order matters: this refreshes the near lists from which CheckCloserEnemy chooses.
  CalculateDistance();
  CheckCloserEnemy();
  // First-person play has no cover and no stick movement, so it ends the frame here.
  if (fpsMode) {
    FpsFrame();
    Looking();
    return;
  }
  _footStepMagnitude = _magnitude;
  bool lookSet = false;
  // Pushing the stick away from the barrier breaks cover at once.
  if (_covered && currentCoverPoint &&
      cover_steering::LeavesCover(_direction, _magnitude, currentCoverPoint->transform().forward())) {
    UnCoverImmediate();
  }
  if (_covered) {
    // Cover is used to reload early, with two rounds or fewer left.
    if (_shooting && _shooting->_currentWeapon && _shooting->_currentWeapon->_loadedBulletCount <= 2) _shooting->Reload();
    if (!_targeted) {
      if (_MOVE_DIRECTION_HELPER_OFFSET) SetLookatPoint(_MOVE_DIRECTION_HELPER_OFFSET->transform());
      lookSet = true;
    } else {
      const df::Vec2 side = CheckEnemySide();
      // The target has come round to the player's side of the barrier, which no longer protects.
      if (side.y < 0.0f) {
        UnCoverImmediate();
      } else if (_ANIMATOR) {
        _ANIMATOR->SetFloat("EnemyPos", side.x < 0.0f ? -1.0f : 1.0f);
      }
    }
  }
  if (!lookSet) {
    if (_targeted && _targetTransform) {
      SetLookatPoint(_targetTransform->transform());
      // Both flags are needed, since the lock outlasts _covered during a normal exit.
      if (!_covered && !_coverShootLock && session && session->PlayerHasMoved()) AutomaticFire();
    } else if (_MOVE_DIRECTION_HELPER_OFFSET) {
      SetLookatPoint(_MOVE_DIRECTION_HELPER_OFFSET->transform());
    }
  }
  Movement();
  Looking();
}

// Fires at the current target if a ray from the player's chest meets it first, and otherwise ends
// the shooting. Update calls this on each frame that allows fire, so shooting starts and stops
// with the line of sight.
void PlayerController::AutomaticFire() {
  LevelSession* session = LevelSession::Current();
  if (!_shooting || !_targetTransform || !_myTransform) return;
  const float range = session ? session->ShootRange() : 10.0f;
  if (_targetDistance > range || _shootLock) {
    _shooting->ShootEnd();
    return;
  }
  const float centre = _collider ? _collider->center.y : 1.0f;
  const df::Vec3 me = _myTransform->position();
  // The origin follows the posture: 1.2 above the feet when standing, with the capsule centre at
  // 1.0, and 0.7 when crouched.
  const df::Vec3 from(me.x, me.y + centre + 0.2f, me.z);
  df::Transform& target = _targetTransform->transform();
  const df::Vec3 to = AimPointOn(target);
  df::RaycastHit hit;
  const std::uint32_t mask = RayMasks::kPlayerClearShot;
  if (!RayHits(from, to, mask, hit)) return;
  bool clearShotOnly;
  if (stealthMode) {
    EnemyController* e = _enemyController.Get();
    // In stealth an enemy still on patrol is shot at once it is on the shooting screen, and then
    // only with a clear shot. One that has left its patrol needs just the looser test.
    if (e && e->patrol) {
      if (e->_enemyOffScreenIndicator && !e->_enemyOffScreenIndicator->isInShootingscreen) return;
      clearShotOnly = true;
    } else {
      clearShotOnly = false;
    }
  } else {
    clearShotOnly = _shooting->_weaponPicked && !_shooting->_dontUseClearShotOnly;
  }
  const bool hitTarget = hit.transform == &target;
  if (EnemyController* e = _enemyController.Get()) {
    const bool hitTrigger = OnShootTrigger(*e, hit);
    // The enemy's shoot trigger wraps its body, and the shot counts it as the enemy: a clear
    // shot is one nothing but the enemy itself stops.
    const bool clear = hitTarget || (hitTrigger && e->_shootTrigger->transform().IsChildOf(target));
    // The strict test wants the enemy itself or a trigger below its transform; the looser one
    // accepts the shoot trigger wherever it hangs.
    if (clearShotOnly ? clear : (hitTrigger || hitTarget)) {
      _shooting->ShootingCheck();
    } else {
      _shooting->ShootEnd();
    }
    return;
  }
  if (ZombieController* z = _zombieController.Get()) {
    // Idle zombies are left alone even in plain sight, so the player does not open fire on them
    // unasked.
    if (hitTarget && z->_zombieState != ZombieState::idle) {
      _shooting->ShootingCheck();
    } else {
      _shooting->ShootEnd();
    }
  }
}

// ---- target choice and fire -----------------------------------------------------------

void PlayerController::ReserveTargets(std::size_t enemies, std::size_t zombies) {
  // Twice the level's count, but at least 64: 10 enemies reserve 64 places and 40 reserve 80. The
  // scratch lists match the lists they split, so sorting targets each frame need not allocate.
  const std::size_t e = std::max<std::size_t>(64, 2 * enemies), z = std::max<std::size_t>(64, 2 * zombies);
  _enemies.reserve(e);
  _openScratch.reserve(e);
  _coveredScratch.reserve(e);
  _zombies.reserve(z);
  _standingScratch.reserve(z);
  _downScratch.reserve(z);
}

void PlayerController::CalculateDistance() {
  LevelSession* session = LevelSession::Current();
  const Stage* stage = session ? session->CurrentStage() : nullptr;
  // Without a stage there are no ranges to compare with, and the near lists stay as they were.
  if (!session || !stage || !_myTransform) return;
  const df::Vec3 me = _myTransform->position();
  const float enemyRange = stage->enemyTargetSeeRange, zombieRange = stage->zombieTargetSeeRange;
  UpdateNearList(
      _enemies, session->Enemies(),
      [&](EnemyController& e) { return Utilitiess::Distance(me, e.transform().position()) <= enemyRange; },
      _nearScratch);
  UpdateNearList(
      _zombies, session->Zombies(),
      [&](ZombieController& z) { return Utilitiess::Distance(me, z.transform().position()) <= zombieRange; },
      _nearScratch);
}

// Picks the best zombie and the best armed enemy separately, then decides between the two and
// stores the winner as the target. During a melee it does nothing, so the target cannot change in
// mid-strike.
void PlayerController::CheckCloserEnemy() {
  if (_melee || _wMelee || !_myTransform) return;
  LevelSession* session = LevelSession::Current();
  const df::Vec3 me = _myTransform->position();
  auto dist = [&](df::Component& c) { return Utilitiess::Distance(me, c.transform().position()); };

  // Zombies: standing ones first; one lying down only when no standing one qualifies.
  ZombieController* zombie = nullptr;
  float a = 1000.0f;
  std::vector<ZombieController*>& up = _standingScratch;
  std::vector<ZombieController*>& down = _downScratch;
  up.clear();
  down.clear();
  if (up.capacity() < _zombies.size()) up.reserve(_zombies.capacity());
  if (down.capacity() < _zombies.size()) down.reserve(_zombies.capacity());
  for (auto& z : _zombies) {
    if (!z) continue;
    (z->_zombieState == ZombieState::Down ? down : up).push_back(z.Get());
  }
  if (!up.empty()) {
    zombie = up[0];
    float best = dist(*zombie);
    for (size_t i = 1; i < up.size(); ++i) {
      const float d = dist(*up[i]);
      if (d < best) {
        best = d;
        zombie = up[i];
      }
    }
    if (!down.empty()) {
      const float range = session ? session->ShootRange() : 10.0f;
      // With others lying down nearby, a standing zombie must earn its place: within shooting
      // range, and either closer than 6 or not hidden from the player's chest. Failing that it is
      // dropped, and the nearest one lying down is taken below.
      bool keep = zombie->_targetDistance <= range;
      if (keep && !(zombie->_targetDistance < 6.0f)) {
        const float centre = _collider ? _collider->center.y : 1.0f;
        const df::Vec3 chest = me + df::Vec3(0.0f, centre + 0.2f, 0.0f);
        df::Vec3 aim = _zombieController ? _zombieController->transform().position() : zombie->transform().position();
        aim.y += zombie->_collider ? zombie->_collider->center.y : 1.0f;
        df::RaycastHit hit;
        // A ray that meets nothing counts as a free view.
        keep = !RayHits(chest, aim, RayMasks::kSight, hit) || hit.transform == &zombie->transform();
      }
      if (!keep) zombie = nullptr;
    }
  }
  if (!zombie && !down.empty()) {
    zombie = down[0];
    float best = dist(*zombie);
    for (size_t i = 1; i < down.size(); ++i) {
      const float d = dist(*down[i]);
      if (d < best) {
        best = d;
        zombie = down[i];
      }
    }
  }
  if (zombie) a = dist(*zombie);

  // Armed enemies: a covered one only when nothing else is in range.
  EnemyController* enemy = nullptr;
  float b = 1000.0f;
  bool preferEnemy = false;
  if (!_enemies.empty()) {
    std::vector<EnemyController*>& open = _openScratch;
    std::vector<EnemyController*>& covered = _coveredScratch;
    open.clear();
    covered.clear();
    if (open.capacity() < _enemies.size()) open.reserve(_enemies.capacity());
    if (covered.capacity() < _enemies.size()) covered.reserve(_enemies.capacity());
    for (auto& e : _enemies) {
      if (!e) continue;
      (e->_enemyState == EnemyState::Covered ? covered : open).push_back(e.Get());
    }
    if (open.empty()) {
      if (_zombies.empty() && !covered.empty()) {
        enemy = covered[0];
        b = dist(*enemy);
        for (size_t i = 1; i < covered.size(); ++i) {
          const float d = dist(*covered[i]);
          if (d < b) {
            b = d;
            enemy = covered[i];
          }
        }
        preferEnemy = true;
      }
    } else {
      // A later enemy replaces the current choice only if it is closer by more than this margin,
      // so near-equal distances do not make the choice flicker. With 6.0 followed by 5.7, stealth
      // keeps the first and normal play takes the second.
      const float hysteresis = stealthMode ? 0.5f : 0.05f;
      enemy = open[0];
      b = dist(*enemy);
      for (size_t i = 1; i < open.size(); ++i) {
        const float d = dist(*open[i]);
        if (b - d > hysteresis) {
          b = d;
          enemy = open[i];
        }
      }
      // The armed enemy wins if there is no zombie, if the zombie is in its Attack state, or if
      // the enemy is at least as near.
      preferEnemy = !zombie || zombie->_zombieState == ZombieState::Attack || b <= a;
    }
  }

  if (!enemy && !zombie) {
    // Only the flag drops; the last target's references and distance stay set, so code that needs
    // a live target must test _targeted.
    _targeted = false;
  } else if (preferEnemy && enemy) {
    // Clearing the other kind keeps a single controller set, which is how AutomaticFire and
    // FireCheckHeight tell what is being aimed at.
    _zombieController.Reset();
    _enemyController = enemy;
    _targetDistance = b;
    _targetTransform = &enemy->gameObject();
    _accuricyYPos = (enemy->_collider ? enemy->_collider->center.y : 1.0f) + 0.2f;
    _targeted = true;
    // An armed enemy within 2 is struck instead of shot, provided a ray from the head meets it, so
    // no melee starts through a wall.
    if (b <= 2.0f && !_meleeLock && _shooting && _shooting->_headTransform) {
      df::RaycastHit hit;
      if (RayHits(_shooting->_headTransform->transform().position(), enemy->transform().position(), RayMasks::kSight, hit) &&
          (hit.transform == &enemy->transform() || OnShootTrigger(*enemy, hit))) {
        MeleeStart();
      }
    }
  } else if (zombie) {
    _enemyController.Reset();
    _zombieController = zombie;
    _targetDistance = a;
    _targetTransform = &zombie->gameObject();
    _targeted = true;
    _accuricyYPos = (zombie->_collider ? zombie->_collider->center.y : 1.0f) + 0.2f;
  } else {
    _targeted = false;
  }
  _zombieOutlineController = _zombieController;
}

// Carries out the effects of one shot: accuracy loss, the bullet's ray, the new spread, shake and
// vibration. With nobody near outside first-person play it stops the shooting and costs no
// accuracy.
void PlayerController::CapacityDowner() {
  if (!_shooting) return;
  if (_enemies.empty() && _zombies.empty() && !fpsMode) {
    _shooting->ShootEnd();
    return;
  }
  LevelSession* session = LevelSession::Current();
  GlobalVars* gv = globals::Vars();
  if (gv && gv->gameData) {
    if (gv->gameData->levelInd == 1) {
      if (GameUIManager* hud = Hud(session)) hud->ShowApproachTheTarget(false);
    }
    if (gv->gameConfig) {
      const auto& dyn = gv->gameConfig->dynamicConfig;
      const bool automatic = _shooting->_currentWeapon && _shooting->_currentWeapon->_loopSound;
      float& acc = gv->gameData->accuracyProgress;
      // Floored at zero, because SetAccuricy uses 1 minus this value as its spread.
      acc = std::max(0.0f, acc - (automatic ? dyn.accuracyLoopShotDowner : dyn.accuracySingleShotDowner));
    }
    if (session) session->UpdatePlayerStats();
  }
  // Fired before SetAccuricy moves the aim, so a shot's spread affects the shots after it.
  _shooting->ShootRAY(_targetTransform ? &_targetTransform->transform() : nullptr);
  if (!fpsMode) SetAccuricy();
  if (session) session->Shake(0.1f, false, 0.5f);
  globals::Vibrate(1.0f, 0.2f);
}

// Scatters the aim target of automatic weapons after a shot; the others return to the centre each
// time. The error p is 1 minus accuracy, so 0.75 gives 0.25: up to 0.5 sideways and 0.25 up or
// down, plus a climb that builds with each shot.
void PlayerController::SetAccuricy() {
  const bool automatic = _shooting && _shooting->_currentWeapon && _shooting->_currentWeapon->_loopSound;
  if (!automatic) {
    ResetAccuracy();
    return;
  }
  GlobalVars* gv = globals::Vars();
  const float p = 1.0f - (gv && gv->gameData ? gv->gameData->accuracyProgress : 0.0f);
  if (_aimIK && _aimIK->target) {
    const float x = Rnd().Range(-2.0f * p, 2.0f * p);
    const float y = _accuricyYPos + Rnd().Range(-p, p) + p * _accuracyUp;
    df::Engine::Current().tweens.Move(*_aimIK->target, df::Vec3(x, y, 0.0f), 1.0f, true);
  }
  // At p = 1 the climb passes 1.0 after about twenty shots and starts over; better accuracy slows
  // it in proportion.
  _accuracyUp += 0.05f * p;
  if (_accuracyUp > 1.0f) ResetAccuracy();
}

void PlayerController::ResetAccuracy() {
  _accuracyUp = 0.0f;
  if (_aimIK && _aimIK->target) {
    // Returns much faster than the one-second scatter move, so single shots start from a centred
    // aim.
    df::Engine::Current().tweens.Move(*_aimIK->target, df::Vec3(0.0f, _accuricyYPos, 0.0f), 0.11f, true);
  }
}

// Works out distance, direction and landing height for the throw and hands them to Shooting. Every
// refusal comes before the first effect, so a refused throw costs no grenade and gives no
// feedback.
void PlayerController::ThrowGrenade() {
  LevelSession* session = LevelSession::Current();
  GlobalVars* gv = globals::Vars();
  GameUIManager* hud = Hud(session);
  if (_death || !gv || !gv->gameData || gv->gameData->grenadeCount <= 0 || !_shooting || !_myTransform) return;
  if (hud && hud->GrenadeButtonLocked()) return;
  // The player has a single grenade object, which is busy until it has exploded.
  if (session && session->PlayerGrenade() && session->PlayerGrenade()->active()) return;
  globals::Vibrate(HapticKind::SoftImpact);
  if (hud) hud->HideGrenadeHint();
  // Throwing counts as the first move, which also allows automatic fire.
  if (session) session->PlayerMoved();
  float dist;
  df::Vec3 direction;
  float ground;
  if ((_enemyController || _zombieController) && _targetTransform) {
    dist = _targetDistance;
    const df::Vec3 to = _targetTransform->transform().position() - _myTransform->position();
    direction = glm::dot(to, to) > 0.0f ? glm::normalize(to) : _myTransform->forward();
    ground = _targetTransform->transform().position().y;
  } else if (fpsMode) {
    // First-person play searches for a target just to learn its distance and ground height, then
    // lets go of it, because the direction comes from where the player aims.
    CalculateDistance();
    CheckCloserEnemy();
    // A target closer than 8 is treated as 8 away; an enemy at 3 does not draw the throw in to 3.
    _targetDistance = std::clamp(_targetDistance, 8.0f, 1000.0f);
    dist = _targetDistance;
    const bool found = _enemyController || _zombieController;
    ground = found && _targetTransform ? _targetTransform->transform().position().y : groundYPos;
    _enemyController.Reset();
    _zombieController.Reset();
    _targeted = false;
    df::Vec3 aim = _myTransform->position() + _myTransform->forward();
    if (_aimIK && _aimIK->target) aim = _aimIK->target->transform().position();
    const df::Vec3 to = aim - _myTransform->position();
    direction = glm::dot(to, to) > 0.0f ? glm::normalize(to) : _myTransform->forward();
  } else {
    // With nobody to aim at, the grenade goes 8 ahead at the height of the player's own ground.
    dist = 8.0f;
    direction = _myTransform->forward();
    ground = groundYPos;
  }
  _shooting->ThrowGrenade(dist, direction, ground);
  // Counted down before the button is refreshed, so the button reflects the grenades left.
  gv->gameData->grenadeCount -= 1;
  if (hud) hud->SetGrenadeButton();
}
