// First-person play of the player: riding the carrier of a rail sequence, aiming with the
// joystick through the crosshair, and firing whenever the crosshair rests on a hit zone.
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/camera/CamFollow.h"
#include "game/camera/FPSFollowPaths.h"
#include "game/camera/FPSTarget.h"
#include "game/core/GameLayers.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/core/GameDatas.h"
#include "game/core/Utilitiess.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"

namespace {
// Runs first-person sequences: FPSModeEnter ties the look point, collider, animator overrides and
// aim IK to the level's FPSTarget, and FPSModeExit puts the standing setup back. In between,
// FpsFrame turns joystick input into a look goal, draws the crosshair at the aim target, fires
// through it, then moves the player after the carrier. A hit that the player survives pauses the
// carrier's path through PauseRideOnHit, and FpsFrame resumes it once the gap has closed.
// FpsInputToward runs the look mapping backwards, from a world point to the stick input that
// reaches it.
GameUIManager* Hud() {
  LevelSession* session = LevelSession::Current();
  return session ? session->Hud() : nullptr;
}
// Within this of the carrier the player has caught up after a hit.
constexpr float kCaughtUpDistance = 0.2f;
}  // namespace

// Works with no FPSTarget in the level too: the mode still starts, with the upper-body animator
// mask and the spine aim, but without a look plane, a carrier or clip overrides. Calling it again
// rebinds everything to the FPSTarget found then.
void PlayerController::FPSModeEnter() {
  _fpsTarget = df::TheWorld().FindObjectOfType<FPSTarget>();
  FPSTarget* target = _fpsTarget.Get();
  if (target && _lookatPoint) {
    df::Transform& look = _lookatPoint->transform();
    // As a child of the target, the look point has local x and y that are offsets on the aim
    // plane. FpsFrame writes stick goals straight into them, and FpsInputToward relies on the same
    // axes.
    look.SetParent(&target->transform(), false);
    look.SetLocalPosition(df::Vec3(0.0f));
    look.SetRotation(df::math::Identity());
  }
  if (GameUIManager* hud = Hud()) hud->SetFpsControls(true);
  _fpsFollowAnimator.Reset();
  _fpsFollowPathPaused = false;
  if (target && target->followObject) {
    df::GameObject& carrier = *target->followObject;
    if (auto* anim = carrier.GetComponent<df::Animator>()) _fpsFollowAnimator = anim;
    if (FPSFollowPaths* paths = target->followPaths.Get()) {
      // The path object gets its carrier, aim child and player before Setup() runs, so Setup() can
      // already use them. A carrier without children leaves targetObj null.
      paths->followObj = &carrier;
      df::Transform* first = carrier.transform().ChildOrNull(0);
      paths->targetObj = first ? &first->gameObject() : nullptr;
      paths->playerController = this;
      paths->paused = false;
      paths->Setup();
    }
  }
  if (target && _ANIMATOR) {
    if (target->idleOverride) {
      if (_collider) {
        _collider->height = target->colliderHeight;
        _collider->center = target->colliderCenter;
      }
      _ANIMATOR->SetOverride("idleOverride", target->idleOverride);
      _ANIMATOR->SetBool("idleOverride", true);
    }
    if (target->backToNormal) _ANIMATOR->SetOverride("BackToNormal", target->backToNormal);
    if (target->deathOverride) {
      _ANIMATOR->SetOverride("DeathOverride", target->deathOverride);
      // From here a fatal hit or a zombie death sets the DeathOverride bool instead of choosing
      // one of the usual death clips; FPSModeExit clears the flag again.
      overrideDeath = true;
    }
  }
  const AnimatorMasks mask = target ? target->animatorMask : AnimatorMasks::UpperBody;
  SetShootReloadAnimatorLayer(mask);
  if (target) {
    _lookAtWeight = target->headLookAtWeight;
    if (_collider) {
      _collider->height = target->colliderHeight;
      _collider->center = target->colliderCenter;
    }
  }
  if (_myTransform) {
    groundYPos = _myTransform->position().y;
    // Remembers where the player stood on entry. With no carrier to follow, FpsFrame puts the
    // player back on this spot each frame.
    if (target) target->fpsPosition = _myTransform->position();
  }
  // Both aim solvers go off before the chosen one comes on, so the spine and the right arm never
  // aim at the same time. The right arm is picked only if the mask asks for it and that solver
  // exists; otherwise the spine is used.
  if (_spineAimIK) _spineAimIK->SetEnabled(false);
  if (_rightArmAimIK) _rightArmAimIK->SetEnabled(false);
  _aimIK = mask == AnimatorMasks::RightArm && _rightArmAimIK ? _rightArmAimIK : _spineAimIK;
  if (_aimIK) _aimIK->SetEnabled(true);
  _enemyController.Reset();
  _zombieController.Reset();
  _zombieOutlineController.Reset();
  dontLook = true;
  fpsMode = true;
  _targeted = false;
}

void PlayerController::FPSModeExit() {
  // Leaving when the mode is not on must change nothing, or a stray exit call would reset the
  // collider, aim solver and death override of normal play.
  if (!fpsMode) return;
  // Detaching with the world position kept leaves the look point where it was instead of jumping
  // to its old local offset.
  if (_lookatPoint) _lookatPoint->transform().SetParent(nullptr, true);
  if (GameUIManager* hud = Hud()) hud->SetFpsControls(false);
  if (_ANIMATOR) {
    _ANIMATOR->SetBool("idleOverride", false);
    _ANIMATOR->SetBool("DeathOverride", false);
  }
  overrideDeath = false;
  SetShootReloadAnimatorLayer(AnimatorMasks::UpperBody);
  _lookAtWeight = 0.0f;
  if (_collider) {
    _collider->height = kStandHeight;
    _collider->center = df::Vec3(0.0f, 1.0f, 0.0f);
  }
  if (_myTransform) groundYPos = _myTransform->position().y;
  if (_spineAimIK) _spineAimIK->SetEnabled(true);
  if (_rightArmAimIK) _rightArmAimIK->SetEnabled(false);
  _aimIK = _spineAimIK;
  // A ride stopped by a hit must not stay paused for the next sequence.
  if (FPSTarget* target = _fpsTarget.Get(); target && target->followPaths) target->followPaths->paused = false;
  _fpsFollowPathPaused = false;
  if (_shooting) _shooting->ShootEnd();
  _targeted = false;
  dontLook = false;
  fpsMode = false;
}

// Layers 2 and 3 are alternatives: both drop to zero before one gets full weight, so shoot and
// reload motion is never blended from the two. Any mask other than RightArm ends on layer 2.
void PlayerController::SetShootReloadAnimatorLayer(AnimatorMasks animatorMask) {
  if (!_ANIMATOR) return;
  _ANIMATOR->SetLayerWeight(2, 0.0f);
  _ANIMATOR->SetLayerWeight(3, 0.0f);
  _ANIMATOR->SetLayerWeight(animatorMask == AnimatorMasks::RightArm ? 3 : 2, 1.0f);
}

// Needs both a carrier and a path, because FpsFrame lifts the pause only when it can measure the
// distance to a carrier. The flag makes further hits during a pause do nothing.
void PlayerController::PauseRideOnHit() {
  FPSTarget* target = _fpsTarget.Get();
  if (!fpsMode || !target || !target->followObject || !target->followPaths || _fpsFollowPathPaused) return;
  _fpsFollowPathPaused = true;
  target->followPaths->paused = true;
}

void PlayerController::FpsFrame() {
  _enemyController.Reset();
  _zombieController.Reset();
  _targeted = false;
  LevelSession* session = LevelSession::Current();
  if (session && !session->PlayerHasMoved()) session->PlayerMoved();
  const float dt = df::GameTime().deltaTime;
  FPSTarget* target = _fpsTarget.Get();
  GameUIManager* hud = session ? session->Hud() : nullptr;
  GlobalVars* gv = globals::Vars();

  // Hand-held sway: the camera's sway moves the aim, less so with a better accuracy boost.
  // The aim target sits on the look point itself, shaken only by the sway.
  CamFollow* cam = session ? session->FollowCamera() : nullptr;
  if (_aimIK && _aimIK->target) {
    df::Vec3 sway(0.0f);
    if (cam && cam->_handyCamAnim) {
      const df::Vec3 c = cam->_handyCamAnim->transform().localPosition();
      const float accuracy = gv && gv->gameData ? gv->gameData->accuracyProgress : 0.0f;
      // Accuracy progress shrinks the factor's size: 0 gives -15 and 1 gives -5, so a camera
      // offset of 0.01 moves the aim by -0.15 or -0.05.
      const float k = 10.0f * accuracy - 15.0f;
      sway = df::Vec3(c.x * k, c.y * k, 0.0f);
    }
    _aimIK->target->transform().SetLocalPosition(sway);
  }

  if (target) {
    const df::Vec3 goal(_h * target->clampValue.x, _v * target->clampValue.y, 0.0f);
    if (target->dynamicCrouch) {
      if (hud) hud->ShowFpsCrouch(true);
      // Compares the stick's goal, not the smoothed look point, so the stance reacts at once. With
      // clampValue.y 2 and a crouch value of -1, pulling _v to -0.5 gives -1 and crouches. Testing
      // _crouched avoids repeating the call while the stance already fits.
      if (goal.y <= target->dynamicCrouchValue && !_crouched) CrouchPlayer();
      else if (goal.y > target->dynamicCrouchValue && _crouched) UnCrouchPlayer();
    }
    const bool slowMotion = gv && gv->slowMotionEffect;
    if (_ANIMATOR) _ANIMATOR->speed = slowMotion ? 2.0f : 1.0f;
    const float lookFactor = slowMotion ? 20.0f : 10.0f;
    if (_lookatPoint) {
      df::Transform& look = _lookatPoint->transform();
      // Moves a share of the remaining gap each frame, which eases the look in. At dt 0.02 the
      // share is 0.2, or 0.4 during slow motion.
      look.SetLocalPosition(df::math::Lerp(look.localPosition(), goal, dt * lookFactor));
    }
  }

  // The crosshair sits where the aim is; the weapon fires while it rests on a hit zone.
  const df::Camera* camera = df::Camera::main();
  if (camera && hud && _aimIK && _aimIK->target) {
    // Screen position and firing ray both come from the aim target's world position, sway
    // included, so what the crosshair covers is what gets tested.
    const df::Vec3 s = camera->WorldToScreenPoint(_aimIK->target->transform().position());
    hud->PlaceFpsAimPoint(df::Vec2(s.x, s.y));
    const df::Ray ray = camera->ScreenPointToRay(df::Vec3(s.x, s.y, 0.0f));
    df::RaycastHit hit;
    // The zone must be what a shot would reach first, or the player would empty the
    // magazine into a wall with a zombie behind it.
    const bool onZone = df::Physics::Raycast(ray.origin, ray.direction, hit, df::Physics::kInfinity,
                                             RayMasks::kFirstPersonShot) &&
                        hit.collider && hit.collider->CompareTag(GameTags::kFpsTarget);
    if (_shooting) {
      if (onZone) _shooting->ShootingCheck();
      else _shooting->ShootEnd();
    }
  }

  if (!_myTransform) return;
  df::GameObject* carrier = target ? target->followObject.Get() : nullptr;
  if (!carrier) {
    if (target) _myTransform->SetPosition(target->fpsPosition);
    else {
      const df::Vec3 p = _myTransform->position();
      _myTransform->SetPosition(df::Vec3(p.x, groundYPos, p.z));
    }
    return;
  }
  const df::Transform& follow = carrier->transform();
  const df::Vec3 me = _myTransform->position();
  const df::Vec3 to = follow.position() - me;
  // The carrier waits while the player closes in; within 0.2 units the path runs again. Both flags
  // must change together, or PauseRideOnHit would ignore the next hit.
  if (_fpsFollowPathPaused && glm::length(to) <= kCaughtUpDistance && target->followPaths) {
    _fpsFollowPathPaused = false;
    target->followPaths->paused = false;
  }
  // Rotation comes first because right() and forward() below must be the carrier's facing for dx
  // and dz to be measured along it.
  _myTransform->SetRotation(follow.rotation());
  float dx = glm::dot(to, _myTransform->right());
  float dz = glm::dot(to, _myTransform->forward());
  // Far behind, the animation input is capped at 0.5 per axis and negative parts become 0. An
  // offset of dx -1 and dz 3 turns into 0 and 0.5, giving a footstep magnitude of 0.25.
  if (glm::length(to) > 2.0f) {
    dx = std::clamp(dx, 0.0f, 0.5f);
    dz = std::clamp(dz, 0.0f, 0.5f);
  }
  _footStepMagnitude = dx * dx + dz * dz;
  if (_ANIMATOR) {
    _ANIMATOR->SetFloat("X", dx, 0.5f, dt);
    _ANIMATOR->SetFloat("Y", dz, 0.5f, dt);
  }
  groundYPos = follow.position().y;
  // Horizontally the player closes only a dt-sized share of the gap, about 2% at dt 0.02, and so
  // trails the carrier. Height is copied outright so the feet stay level with it.
  df::Vec3 next = df::math::Lerp(me, follow.position(), dt);
  next.y = groundYPos;
  _myTransform->SetPosition(next);
}

bool PlayerController::FpsInputToward(const df::Vec3& worldPoint, df::Vec2& input) const {
  const FPSTarget* target = _fpsTarget.Get();
  const df::Camera* camera = df::Camera::main();
  if (!fpsMode || !target || !camera) return false;
  // Where the camera's line to the point crosses the aim plane, in the plane's own axes.
  const df::Transform& plane = target->transform();
  const df::Vec3 c = plane.InverseTransformPoint(camera->transform().position());
  const df::Vec3 w = plane.InverseTransformPoint(worldPoint);
  // A line almost parallel to the aim plane has no usable crossing, and the division below would
  // blow up.
  if (std::abs(w.z - c.z) < 1e-5f) return false;
  // Solves for z = 0 on the line from camera to point. With c.z -4 and w.z 6, t is 4 / 10 = 0.4,
  // so the crossing lies 40% of the way to the point.
  const float t = -c.z / (w.z - c.z);
  const df::Vec3 p = c + t * (w - c);
  // A zero clamp range would divide by zero, so 1 stands in. Dividing by the range undoes the
  // multiplication in FpsFrame; points out of reach end at the stick's limit of -1 or 1.
  const float cx = target->clampValue.x != 0.0f ? target->clampValue.x : 1.0f;
  const float cy = target->clampValue.y != 0.0f ? target->clampValue.y : 1.0f;
  input = df::Vec2(std::clamp(p.x / cx, -1.0f, 1.0f), std::clamp(p.y / cy, -1.0f, 1.0f));
  return true;
}
