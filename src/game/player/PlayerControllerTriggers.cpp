// The trigger volumes the player walks into: crouch zones, cover spots, vaults, ledges,
// pick-ups, scripted events, camera zones, stage triggers and checkpoints.
#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/camera/CamControlTrigger.h"
#include "game/camera/CamFollow.h"
#include "game/core/GameDatas.h"
#include "game/core/GameLayers.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/hud/GameUIManager.h"
#include "game/level/EventingScript.h"
#include "game/level/LevelSession.h"
#include "game/player/CoverSteering.h"
#include "game/player/Ledge.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/WeaponPicker.h"

namespace {
// Turns the volumes the player overlaps into actions, chosen by tag. OnTriggerStay repeats while
// the overlap lasts, so a branch keeps itself from running again by a state flag, a remembered
// volume or switching an object off. A branch refused for now is simply tried again on the next
// call. OnTriggerExit handles crouch zones and camera zones, and checks that the volume being left
// is the remembered one.
GameUIManager* Hud(LevelSession* session) { return session ? session->Hud() : nullptr; }
}  // namespace

void PlayerController::OnTriggerStay(df::Collider& other) {
  if (!run) return;
  df::GameObject& volume = other.gameObject();
  LevelSession* session = LevelSession::Current();
  GameUIManager* hud = Hud(session);
  GlobalVars* gv = globals::Vars();
  const int levelInd = gv && gv->gameData ? gv->gameData->levelInd : 0;
  auto pickSounds = [&]() {
    if (session) session->PlaySFX(SoundId::Pickup, 1.0f);
    if (session) session->PlayerSpeech(6);
  };
  const bool animLocked = _shooting && _shooting->_animShootLock;
  if (volume.CompareTag(GameTags::kCrouch)) {
    if (_crouched) return;
    crouchTransform = &volume;
    CrouchPlayer();
    // The first child is the zone's marker. It is hidden while the player crouches here and shown
    // again by OnTriggerExit.
    if (df::Transform* marker = volume.transform().ChildOrNull(0)) marker->gameObject().SetActive(false);
  } else if (volume.CompareTag(GameTags::kCover)) {
    if (_covered || _coverShootLock || !_targeted) return;
    // Running past a barrier does not catch the player; stopping at it or steering into it does.
    if (!cover_steering::TakesCover(_direction, _magnitude, volume.transform().forward())) return;
    currentCoverPoint = &volume;
    Cover();
  } else if (volume.CompareTag(GameTags::kVault)) {
    // A shot or reload in progress delays the vault; a later call starts it if the player is still
    // in the volume.
    if (_vaulting || animLocked) return;
    globals::Vibrate(HapticKind::SoftImpact);
    df::Engine::Current().tweens.Rotate(gameObject(), volume.transform().rotation(), 0.5f);
    _vaulting = true;
    // As a trigger the player's collider no longer blocks, so he can pass through the obstacle.
    if (_collider) _collider->isTrigger = true;
    Vault();
    if (levelInd == 1 && hud) hud->ShowPickAmmoInfo(true);
  } else if (volume.CompareTag(GameTags::kLedge)) {
    if (_ledge) return;
    Ledge* ledge = volume.GetComponent<Ledge>();
    // Checked before any state changes: a ledge without a start point must not leave the player
    // marked as ledging.
    if (!ledge || !ledge->startPoint) return;
    _ledging = true;
    if (_collider) _collider->isTrigger = true;
    globals::Vibrate(HapticKind::SoftImpact);
    _ledge = ledge;
    df::Transform& start = ledge->startPoint->transform();
    auto& tweens = df::Engine::Current().tweens;
    tweens.Rotate(gameObject(), start.rotation(), 0.5f);
    // The slide keeps the player's own height. With the player at y 0 and a start at (4, 2, 7) he
    // moves to (4, 0, 7), while groundYPos becomes 2.
    tweens.Move(gameObject(), df::Vec3(start.position().x, transform().position().y, start.position().z), 0.5f);
    groundYPos = start.position().y;
    if (_ANIMATOR) _ANIMATOR->SetTrigger(ledge->startDirection == LedgeDirection::Down ? "LedgeDown" : "LedgeUP");
  } else if (volume.CompareTag(GameTags::kAmmo)) {
    // PickAmmo fills the weapon in hand, so with a picked-up weapon the ammunition is left lying
    // for the player's own gun.
    if (!_shooting || _shooting->_weaponPicked) return;
    globals::Vibrate(HapticKind::SoftImpact);
    _shooting->PickAmmo();
    if (session && session->Ammo()) session->Ammo()->SetActive(false);
    pickSounds();
    if (levelInd == 1 && session && !session->StageTargets().empty() && hud) {
      hud->ShowPickAmmoInfo(false);
      hud->ShowApproachTheTarget(true);
    }
  } else if (volume.CompareTag(GameTags::kGrenade)) {
    globals::Vibrate(HapticKind::SoftImpact);
    if (gv && gv->gameData) gv->gameData->grenadeCount += 1;
    if (hud) hud->SetGrenadeButton();
    volume.SetActive(false);
    pickSounds();
  } else if (volume.CompareTag(GameTags::kWeapon)) {
    // PickWeapon may put the swap off until the current shot ends. The volume is switched off
    // either way, so the picker must stay usable while inactive.
    if (_shooting) _shooting->PickWeapon(volume.GetComponent<WeaponPicker>());
    volume.SetActive(false);
    pickSounds();
  } else if (volume.CompareTag(GameTags::kAmmoOffer)) {
    if (auto* script = volume.GetComponent<EventingScript>()) script->ExecuteEvents();
    volume.SetActive(false);
  } else if (volume.CompareTag(GameTags::kCamVolume)) {
    // Applied once per zone; staying inside does not set the camera again.
    if (_camControllerTrigger.Get() == &volume) return;
    _camControllerTrigger = &volume;
    CamControlTrigger* zone = volume.GetComponent<CamControlTrigger>();
    if (zone && session && session->FollowCamera()) session->FollowCamera()->SetCamControlValues(zone->camSetup);
  } else if (volume.CompareTag(GameTags::kStageTrigger)) {
    volume.SetActive(false);
    if (session) session->StageSetup(false);
  } else if (volume.CompareTag(GameTags::kCheckPoint)) {
    volume.SetActive(false);
    if (session) session->PlaySFX(SoundId::Checkpoint, 1.0f);
  }
}

void PlayerController::OnTriggerExit(df::Collider& other) {
  df::GameObject& volume = other.gameObject();
  if (volume.CompareTag(GameTags::kCrouch)) {
    // Leaving another crouch zone than the one that made the player crouch does not stand him up.
    if (_crouched && crouchTransform.Get() == &volume) {
      UnCrouchPlayer();
      if (df::Transform* marker = volume.transform().ChildOrNull(0)) marker->gameObject().SetActive(true);
    }
  } else if (volume.CompareTag(GameTags::kCamVolume)) {
    // If a newer zone has taken over the camera, leaving the old one must not undo it.
    if (_camControllerTrigger.Get() != &volume) return;
    CamControlTrigger* zone = volume.GetComponent<CamControlTrigger>();
    // A zone without setDefaultOnExit keeps its camera after the player leaves. It also stays
    // remembered, so coming straight back does not apply it again.
    if (!zone || !zone->camSetup.setDefaultOnExit) return;
    _camControllerTrigger.Reset();
    LevelSession* session = LevelSession::Current();
    CamFollow* cam = session ? session->FollowCamera() : nullptr;
    if (!cam) return;
    // This changes the stored default itself, so the new damping also holds after later zones. It
    // must come before the default is applied below; 0 leaves the default as it is.
    if (zone->camSetup.overWriteDefaultCamDamp > 0.0f) cam->_defaultCamSetup.camDamp = zone->camSetup.overWriteDefaultCamDamp;
    cam->SetCamControlValues(cam->_defaultCamSetup);
  }
}
