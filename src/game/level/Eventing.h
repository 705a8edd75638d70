/*
 * Plain data for one stage event, with no behaviour of its own: EventingScript holds an Eventing
 * and its ExecuteEvents acts on it. Lists name the objects, animators and characters to change,
 * and flags switch single actions on. The defaults ask for nothing, so an untouched record changes
 * nothing by itself.
 */
#pragma once
// What one scripted stage event does, as the level designer lists it. The actions run in
// the fixed order of the fields below.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace df {
class Animator;
}
// Forward declarations are enough here because Fields is a template, compiled only where it is
// used.
class StaticEnemySetup;
class StaticZombieSetup;
class HeavyWeapon;

struct PlayAnimator {
  df::Ref<df::Animator> animator;
  std::string animTrigger;
  template <class V> void Fields(V& v) {
    v("animator", animator);
    v("animTrigger", animTrigger);
  }
};

struct SetAnimatorSpeed {
  df::Ref<df::Animator> animator;
  float speed = 1.0f;
  template <class V> void Fields(V& v) {
    v("animator", animator);
    v("speed", speed);
  }
};

struct Eventing {
  std::vector<df::Ref<df::GameObject>> activateObjects;
  // Handled after activateObjects, so an object in both lists ends up inactive.
  std::vector<df::Ref<df::GameObject>> deactivateObjects;
  std::vector<PlayAnimator> playAnimators;
  std::vector<SetAnimatorSpeed> setAnimatorSpeeds;
  std::vector<df::Ref<StaticEnemySetup>> activateEnemies;
  std::vector<df::Ref<StaticZombieSetup>> activateZombies;
  bool pickAmmo = false;
  bool shockPlayer = false;
  bool crouchPlayer = false;
  bool standPlayer = false;
  bool dontShoot = false;
  // Applied after dontShoot, so with both set the player can shoot.
  bool canShoot = false;
  bool enterFPSMode = false;
  df::Ref<df::GameObject> fpsFollowObject;
  bool exitFPSMode = false;
  bool enterStealthMode = false;
  bool exitStealthMode = false;
  bool noGun = false;
  // Only a value above zero starts the effect; it is passed on to SlowMotionEffect.
  float slowMotionEffect = 0.0f;
  bool endSlowMotionEffect = false;
  // When true, the manager's SetNoise is called with false.
  bool thereInNoiseFalse = false;
  df::Ref<HeavyWeapon> unEquipHeavyWeapon;

  // Reading these needs the complete types named above: EventingScript.cpp includes them.
  template <class V> void Fields(V& v) {
    v("activateObjects", activateObjects);
    v("deactivateObjects", deactivateObjects);
    v("playAnimators", playAnimators);
    v("setAnimatorSpeeds", setAnimatorSpeeds);
    v("activateEnemies", activateEnemies);
    v("activateZombies", activateZombies);
    v("pickAmmo", pickAmmo);
    v("shockPlayer", shockPlayer);
    v("crouchPlayer", crouchPlayer);
    v("standPlayer", standPlayer);
    v("dontShoot", dontShoot);
    v("canShoot", canShoot);
    v("enterFPSMode", enterFPSMode);
    v("fpsFollowObject", fpsFollowObject);
    v("exitFPSMode", exitFPSMode);
    v("enterStealthMode", enterStealthMode);
    v("exitStealthMode", exitStealthMode);
    v("noGun", noGun);
    v("slowMotionEffect", slowMotionEffect);
    v("endSlowMotionEffect", endSlowMotionEffect);
    v("thereInNoiseFalse", thereInNoiseFalse);
    v("unEquipHeavyWeapon", unEquipHeavyWeapon);
  }
};
