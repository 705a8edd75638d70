#include "game/player/WeaponAim.h"

#include <algorithm>

#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Engine.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"

DF_COMPONENT_IMPL(WeaponAim)

void WeaponAim::Start() {
  _shooting = GetComponent<Shooting>();
  _animator = GetComponentInChildren<df::Animator>(true);
}

void WeaponAim::LateUpdate() {
  Shooting* s = _shooting.Get();
  Weapon* w = s ? s->_currentWeapon.Get() : nullptr;
  df::Animator* anim = _animator.Get();
  df::Transform* hand = anim ? anim->GetBoneTransform(handBone) : nullptr;
  // First-person shots fly from the camera, not along the body's shoot ray.
  const PlayerController* player = s ? s->_playerController.Get() : nullptr;
  const bool inHand = w && !w->melee && s->_weaponHolder && s->_shootRay && !(player && player->fpsMode) &&
                      w->transform().parent() == &s->_weaponHolder->transform();
  if (!inHand || !hand) {
    _weight = 0.0f;
    _loaded = -1;
    return;
  }
  const float dt = df::GameTime().deltaTime;
  // A shot this frame (some fire from the hip, with the spine at ease): on the line at once,
  // and held there a moment so a burst does not wave about.
  if (_loaded >= 0 && w->_loadedBulletCount < _loaded) {
    _weight = 1.0f;
    _holdSeconds = kHoldAfterShot;
  }
  _loaded = w->_loadedBulletCount;
  _holdSeconds = std::max(0.0f, _holdSeconds - dt);
  const df::AimIK* spine = spineAim.Get();
  const float spineWeight = spine && spine->enabled() ? std::clamp(spine->positionWeight, 0.0f, 1.0f) : 0.0f;
  const bool firing = s->_shootStarted || s->_animShootLock || _holdSeconds > 0.0f;
  const float goal = firing || spineWeight > 0.05f ? 1.0f : 0.0f;
  const float step = blendSpeed * dt;
  _weight = goal > _weight ? std::min(goal, _weight + step) : std::max(goal, _weight - step);
  // Never behind the spine: the chest already faces the target by that much.
  _weight = std::max(_weight, spineWeight);
  if (_weight <= 0.0f) return;
  const df::Vec3 barrel = w->transform().forward();
  const df::Transform* target =
      player && player->_targeted && player->_targetTransform ? &player->_targetTransform->transform() : nullptr;
  const df::Vec3 shot = s->ShotDirection(target);
  const df::Quat turn = df::math::FromToRotation(barrel, shot);
  const df::Quat part = glm::slerp(df::Quat(1, 0, 0, 0), turn, _weight);
  hand->SetRotation(glm::normalize(part * hand->rotation()));
  s->KeepShotEffectsAtTheGun();
}
