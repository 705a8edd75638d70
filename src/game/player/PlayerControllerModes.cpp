// The player's scripted modes: stealth play, cut scenes, and the gun put away.
#include <algorithm>

#include "engine/core/Engine.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/core/GameDatas.h"
#include "game/hud/GameUIManager.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"

namespace {
// Switches the player in and out of modes by setting animator, rigid body, IK and HUD values. The
// exits write fixed values instead of restoring remembered ones, so a setting changed before the
// mode began is not brought back.
GameUIManager* Hud(LevelSession* session) { return session ? session->Hud() : nullptr; }
}  // namespace

void PlayerController::StealthModeEnter() {
  stealthMode = true;
  // The flag changes before this call, here and on exit, so the session is told after the mode is
  // already in force.
  if (LevelSession* session = LevelSession::Current()) session->PlayStealthMusic();
}

void PlayerController::StealthModeExit() {
  stealthMode = false;
  if (LevelSession* session = LevelSession::Current()) session->PlayStealthMusic();
}

void PlayerController::CutSceneEnter() {
  if (_ANIMATOR) {
    _ANIMATOR->SetFloat("X", 0.0f);
    _ANIMATOR->SetFloat("Y", 0.0f);
    // With root motion off and the body kinematic, neither the clips nor physics move the player
    // during the scene.
    _ANIMATOR->applyRootMotion = false;
  }
  if (_rigidbody) {
    _rigidbody->isKinematic = true;
    // The height freeze is left out here and put back on exit, so the scene may raise or lower the
    // player.
    _rigidbody->constraints = df::RigidbodyConstraints::FreezeRotation;
  }
  if (_aimIK) _aimIK->SetEnabled(false);
  if (_lookAtIkIK) _lookAtIkIK->SetEnabled(false);
  // This also makes OnTriggerStay return at once, so no volume acts on the player during the
  // scene.
  run = false;
  GameUIManager* hud = Hud(LevelSession::Current());
  if (hud) {
    hud->HideGrenadeButton();
    hud->SetCutSceneControls(true);
  }
}

void PlayerController::CutSceneExit() {
  if (_ANIMATOR) _ANIMATOR->applyRootMotion = true;
  if (_rigidbody) {
    _rigidbody->isKinematic = false;
    _rigidbody->constraints = df::RigidbodyConstraints::FreezeRotation | df::RigidbodyConstraints::FreezePositionY;
  }
  if (_aimIK) _aimIK->SetEnabled(true);
  if (_lookAtIkIK) _lookAtIkIK->SetEnabled(true);
  run = true;
  if (GameUIManager* hud = Hud(LevelSession::Current())) {
    hud->SetCutSceneControls(false);
    hud->SetGrenadeButton();
  }
}

void PlayerController::NoGun() {
  // Shooting sets the same animator flag when a melee weapon is equipped.
  if (_ANIMATOR) _ANIMATOR->SetBool("NoGun", true);
  if (_spineAimIK) _spineAimIK->SetEnabled(false);
  if (_rightArmAimIK) _rightArmAimIK->SetEnabled(false);
  LevelSession* session = LevelSession::Current();
  if (session && session->Ammo()) session->Ammo()->SetActive(false);
}

// Gives back the animation and both aim IKs; the ammunition object hidden by NoGun stays hidden.
void PlayerController::NoGunFalse() {
  if (_ANIMATOR) _ANIMATOR->SetBool("NoGun", false);
  if (_spineAimIK) _spineAimIK->SetEnabled(true);
  if (_rightArmAimIK) _rightArmAimIK->SetEnabled(true);
}
