/*
 * Drives a third-person camera rig in two stages. Update turns the player's state into targets:
 * orbit and look points, offsets and field of view. FixedUpdate places the root from those
 * targets, then eases a detached carrier toward a point below the root, so the root may jump while
 * the carrier glides. Setup has to run first, as it finds the parts both stages use;
 * SetCamControlValues then supplies the framing. Distance and height are held twice: the S copies
 * keep the set-up's values, while the T copies are the ones in use and can be changed for a while.
 */
#include "game/camera/CamFollow.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"

DF_COMPONENT_IMPL(CamFollow)

namespace {

// Chest height: the part of the player that must stay in sight.
constexpr float kOcclusionFocusHeight = 1.3f;

// Passes null through, so a chain of lookups over an incomplete rig ends in null parts, which the
// later code tests for.
df::GameObject* Child(df::GameObject* parent, int index) {
  if (!parent) return nullptr;
  df::Transform* t = parent->transform().ChildOrNull(index);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

// The child indices are fixed by the rig's layout, so every lookup has to come before the
// detaching below: once child 1 has left the root, the orbit would no longer be child 2.
void CamFollow::Setup(PlayerController* player) {
  _player = player;
  _camera = GetComponentInChildren<df::Camera>(true);
  _camHolderTransform = &gameObject();
  df::GameObject* root = &gameObject();
  _cameraInputOffsetTransform = Child(root, 0);
  _camFollowTransform = Child(_cameraInputOffsetTransform.Get(), 0);
  _cameraLerpTransform = Child(_camFollowTransform.Get(), 0);
  if (df::GameObject* handy = Child(_cameraLerpTransform.Get(), 0)) _handyCamAnim = handy->GetComponent<df::Animator>();
  _camLookAt = Child(root, 1);
  _camOrbit = Child(root, 2);
  _camOrbitZPos = Child(_camOrbit.Get(), 0);

  // These move in world space from now on; their own children stay with them.
  if (_cameraLerpTransform) _cameraLerpTransform->transform().SetParent(nullptr, true);
  if (_camLookAt) _camLookAt->transform().SetParent(nullptr, true);
  if (_camOrbit) _camOrbit->transform().SetParent(nullptr, true);
  if (_camOrbitZPos) _camOrbitZPos->transform().SetLocalPosition(df::Vec3(0.0f));

  keepPlayerInView = false;
  start = false;
  // The name must match an entry in Handlers. Until it fires, the carrier is not damped and the
  // player is not held in the frame.
  Invoke("Staring", 1.0f);
}

void CamFollow::Staring() { start = true; }

// Takes a new framing by value, so later changes to the caller's set-up have no effect here. Orbit
// and look point both snap to the player; the carrier's damping is what smooths the cut.
void CamFollow::SetCamControlValues(const CamSetup& camSetup) {
  _currentCamSetup = camSetup;
  keepPlayerInView = false;
  PlayerController* player = _player.Get();
  if (player && _camOrbit) _camOrbit->transform().SetPosition(player->transform().position());
  if (_camOrbit && _camLookAt) _camLookAt->transform().SetPosition(_camOrbit->transform().position());
  _dampT = camSetup.camDamp;
  _stillCam = camSetup.stillCam;
  if (df::GameObject* still = _stillCam.Get()) {
    _stillCamFOV = camSetup.stillCamFOV;
    _stillCamFollowX = camSetup.followX;
    _stillCamFollowY = camSetup.followY;
    _stillCamFollowZ = camSetup.followZ;
    df::Transform* parent = still->transform().parent();
    // The parent's position is used when there is one, because the parent is what FixedUpdate
    // moves to make a still camera follow.
    _stillCamStartPos = parent ? parent->position() : still->transform().position();
    _stillCamOffset = _stillCamStartPos - (player ? player->transform().position() : df::Vec3(0.0f));
  }
  // Both copies are set, so a kill effect that ends later restores the new set-up's framing and
  // not the previous one.
  _heightOffsetS = _heightOffsetT = camSetup.camHeight;
  _distanceToTargetS = _distanceToTargetT = camSetup.camDistance;
  if (_camOrbit) _camOrbit->transform().SetRotation(df::math::Euler(0.0f, camSetup.camOrbitRotation, 0.0f));
}

// Frames a dying enemy for one second. With a null enemy the distance and height still change, but
// the look point stays with the player's own target.
void CamFollow::EnemyDieEffect(df::Transform* enemy) {
  _effectLookTransform = enemy ? &enemy->gameObject() : nullptr;
  _effect = true;
  _distanceToTargetT = 6.0f;
  _heightOffsetT = 4.0f;
  // A second kill within the second restarts the countdown; otherwise the first kill's pending
  // call would cut the new effect short.
  CancelInvoke("EndEffect");
  Invoke("EndEffect", 1.0f);
}

void CamFollow::EndEffect() {
  _effect = false;
  _distanceToTargetT = _distanceToTargetS;
  _heightOffsetT = _heightOffsetS;
}

void CamFollow::CheckPlayerInView() {
  PlayerController* player = _player.Get();
  df::Camera* cam = _camera.Get();
  if (!player || !cam) return;
  df::Transform& pt = player->transform();
  // Stored even before start is set, because the side offset and the orbit choice read it as well.
  _playerViewPoint = cam->WorldToViewportPoint(pt.position());
  if (!start) return;
  if (keepPlayerInView) {
    df::Vec3 v = _playerViewPoint;
    // The hold keeps a player in the frame from walking off its sides. One the framing has
    // left (behind the camera, or below the frame when it swings to a target at his back)
    // is not dragged after it: that pulled him metres a frame, through walls.
    if (v.z <= 0.0f || v.y < 0.0f || v.y > 1.0f) return;
    // Each edge holds only if the set-up enables it. With RightBound, a player at x 0.97 is
    // brought back to 0.95; without it he may walk out of the frame.
    if (v.x > 0.95f && _currentCamSetup.RightBound) {
      v.x = 0.95f;
    } else if (v.x < 0.05f && _currentCamSetup.LeftBound) {
      v.x = 0.05f;
    }
    if (v.y > 0.9f && _currentCamSetup.TopBound) {
      v.y = 0.9f;
    } else if (v.y < 0.1f && _currentCamSetup.BottomBound) {
      v.y = 0.1f;
    }
    if (v != _playerViewPoint) {
      _playerViewPoint = v;
      const df::Vec3 world = cam->ViewportToWorldPoint(v);
      // At most a running step a frame: a frame that jumps leaves the player to catch up,
      // rather than carrying him through whatever stands between.
      const df::Vec3 p = pt.position();
      // Only the ground-plane part is used, so the hold never lifts or sinks the player. His
      // height stays as it was.
      df::Vec3 step(world.x - p.x, 0.0f, world.z - p.z);
      const float length = glm::length(step);
      // Shortens the step but keeps its direction: a 0.5 m correction is scaled by 0.4 to 0.2 m,
      // and the rest is left to later frames.
      if (length > kMaxHoldStep) step *= kMaxHoldStep / length;
      pt.SetPosition(p + step);
    }
  } else if (_playerViewPoint.x >= 0.05f && _playerViewPoint.x <= 0.95f && _playerViewPoint.y >= 0.1f &&
             _playerViewPoint.y <= 0.9f) {
    // Armed only once the player is inside the safe area, so a new set-up never yanks them.
    keepPlayerInView = true;
  }
}

void CamFollow::CalculateLookAtPos() {
  PlayerController* player = _player.Get();
  if (!player || !player->_targetTransform) return;
  const df::Vec3 t = _effect && _effectLookTransform ? _effectLookTransform->transform().position()
                                                     : player->_targetTransform->transform().position();
  const df::Vec3 p = player->transform().position();
  // The three halvings put the look point 0.375 of the way from player to target. For a target 8 m
  // away, a lies at 4 m, b at 6 m and the result at 3 m.
  const df::Vec3 a = p + (t - p) * 0.5f;
  const df::Vec3 b = a + (t - a) * 0.5f;
  if (_camLookAt) _camLookAt->transform().SetPosition(p + (b - p) * 0.5f);
  if (_camOrbit) {
    _camOrbit->transform().SetPosition(p);
    // A target lower on screen than the player pulls the orbit onto it.
    if (_camera && _camera->WorldToViewportPoint(t).y < _playerViewPoint.y) _camOrbit->transform().SetPosition(t);
  }
  // Zero at the centre of the frame and growing toward its edges: a player at x 0.9 gives 0.4 *
  // 7.5 = 3 units sideways.
  _sideOffset = df::Vec2((_playerViewPoint.x - 0.5f) * 7.5f, (_playerViewPoint.y - 0.5f) * 7.5f);
}

void CamFollow::Update() {
  PlayerController* player = _player.Get();
  if (!player) return;
  const df::Vec3 playerPos = player->transform().position();
  LevelSession* session = LevelSession::Current();
  if (session && session->Rain() && _camFollowTransform) {
    const df::Transform& follow = _camFollowTransform->transform();
    df::Transform& rain = session->Rain()->transform();
    // The offset is turned by the follow point's rotation, so the rain stays in the same place
    // relative to the view when the camera swings round.
    rain.SetPosition(follow.position() + follow.rotation() * _currentCamSetup.rainOffset);
    const df::Vec3 e = rain.eulerAngles();
    rain.SetEulerAngles(df::Vec3(e.x, _currentCamSetup.rainRotation, e.z));
  }

  if (df::Animator* handy = _handyCamAnim.Get()) {
    const float speed = player->fpsMode ? 3.0f : (session && session->MusicStarted() ? 2.25f : 1.0f);
    handy->SetFloat("Speed", speed, 2.0f, df::GameTime().deltaTime);
  }

  CheckPlayerInView();

  if (df::Camera* cam = _camera.Get()) {
    // Scenery between the lens and the player's chest turns see-through for the frame. A
    // still camera frames its own subject (a cut scene's truck), which the player's wedge
    // would fade: it fades nothing.
    cam->fadeOccluders = !player->fpsMode && !_stillCam;
    cam->occlusionFocus = playerPos + df::Vec3(0.0f, kOcclusionFocusHeight, 0.0f);
  }

  // FixedUpdate copies the still camera's pose, so the follow offsets are cleared here. That way
  // none of them lingers when a follow set-up returns.
  if (_stillCam) {
    _sideOffset = df::Vec2(0.0f);
    _shootEffect = df::Vec2(0.0f);
    moveOffset = df::Vec3(0.0f);
    if (_cameraInputOffsetTransform) _cameraInputOffsetTransform->transform().SetLocalPosition(df::Vec3(0.0f));
    if (_camLookAt) _camLookAt->transform().SetPosition(playerPos);
    if (_camOrbit) _camOrbit->transform().SetPosition(playerPos);
    return;
  }

  // Added to the camera's height, so it drops by one unit while the player is in cover or
  // crouched.
  _coverCrouchHeight = player->_covered || player->_crouched ? -1.0f : 0.0f;

  if (player->_INPUT_YZ_CONVERTER) {
    const df::Vec3 m = player->_INPUT_YZ_CONVERTER->transform().localPosition();
    const float m2 = glm::dot(m, m);
    // The harder the stick is pushed, the higher and farther back the camera goes.
    moveOffset = df::Vec3(m.x, 0.75f * m2, -2.0f * m2);
  }

  // With no target, or a dead player, the base distance and height come back at once, even if a
  // kill effect still has time to run.
  if (!player->_targeted || player->_death) {
    _sideOffset = df::Vec2(0.0f);
    _shootEffect = df::Vec2(0.0f);
    _distanceToTargetT = _distanceToTargetS;
    _heightOffsetT = _heightOffsetS;
    if (_camOrbit) _camOrbit->transform().SetPosition(playerPos);
    if (player->_death) {
      moveOffset = df::Vec3(0.0f);
      if (_camLookAt) _camLookAt->transform().SetPosition(playerPos);
      _fieldOfView = 50.0f;
    } else {
      if (_camLookAt) {
        _camLookAt->transform().SetPosition(player->_lookatPoint ? player->_lookatPoint->transform().position()
                                                                  : playerPos);
      }
      _fieldOfView = 65.0f;
    }
    return;
  }

  CalculateLookAtPos();
  _fieldOfView = 70.0f;
  if (player->_shooting && player->_shooting->_shootStarted) {
    // Despite being a 2D vector, x is added to the height and y to the depth. At a distance of 6,
    // depth goes from -6 to -3.8, so the camera drops and closes in while the wider view opens.
    _shootEffect = df::Vec2(-1.2f, 2.2f);
    _fieldOfView = 80.0f;
  } else {
    _shootEffect = df::Vec2(0.0f);
  }
}

void CamFollow::FixedUpdate() {
  PlayerController* player = _player.Get();
  if (!player) return;
  const float dt = df::GameTime().fixedDeltaTime;
  // The share of the remaining gap closed in one step: 0.02 s with a damp of 5 gives 0.1. The
  // clamp keeps a large damp from overshooting the goal.
  const float k = df::math::Clamp01(dt * _dampT);
  df::Transform& root = transform();
  df::Camera* cam = _camera.Get();

  if (df::GameObject* still = _stillCam.Get()) {
    const df::Vec3 q = player->transform().position() + _stillCamOffset;
    // Each axis follows the player on its own flag; an axis without it stays at the start position
    // taken when the set-up was applied.
    const df::Vec3 goal{_stillCamFollowX ? q.x : _stillCamStartPos.x, _stillCamFollowY ? q.y : _stillCamStartPos.y,
                        _stillCamFollowZ ? q.z : _stillCamStartPos.z};
    if (_stillCamFollowX || _stillCamFollowY || _stillCamFollowZ) {
      // Moving the parent leaves the still camera's local pose alone. It has to happen before the
      // root copies the world pose below, or the root would lag a step.
      if (df::Transform* parent = still->transform().parent()) parent->SetPosition(goal);
    }
    root.SetPositionAndRotation(still->transform().position(), still->transform().rotation());
    if (cam) cam->fieldOfView = df::math::Lerp(cam->fieldOfView, _stillCamFOV, k);
  } else {
    if (_camOrbitZPos) {
      // Local to the orbit, whose yaw therefore decides the side the camera views from. Negative z
      // lies behind the orbit point.
      _camOrbitZPos->transform().SetLocalPosition(
          df::Vec3(_sideOffset.x, _heightOffsetT + _shootEffect.x + _coverCrouchHeight,
                   -_distanceToTargetT + _shootEffect.y + _sideOffset.y));
    }
    if (_cameraInputOffsetTransform) _cameraInputOffsetTransform->transform().SetLocalPosition(moveOffset);
    if (_camOrbitZPos) root.SetPosition(_camOrbitZPos->transform().position());
    if (_camLookAt) {
      const df::Vec3 look = _camLookAt->transform().position() - root.position();
      // A look point on top of the root gives no direction, so the last rotation is kept.
      if (glm::dot(look, look) > 1e-8f) root.SetRotation(df::math::LookRotation(look, df::math::kUp));
    }
    // Field of view eases at half the rate of the carrier's movement.
    if (cam) cam->fieldOfView = df::math::Lerp(cam->fieldOfView, _fieldOfView, df::math::Clamp01(dt * _dampT * 0.5f));
  }

  // Runs last because the goal sits below the root and has only now reached its place for this
  // step.
  if (df::GameObject* carrier = _cameraLerpTransform.Get()) {
    if (_camFollowTransform) {
      const df::Transform& goal = _camFollowTransform->transform();
      df::Transform& c = carrier->transform();
      if (start) {
        c.SetPositionAndRotation(df::math::Lerp(c.position(), goal.position(), k),
                                 df::math::Lerp(c.rotation(), goal.rotation(), k));
      } else {
        // The opening second: held 5 m behind, so the camera glides in once damping starts.
        c.SetPositionAndRotation(goal.position() - 5.0f * goal.forward(), goal.rotation());
      }
    }
  }
}
