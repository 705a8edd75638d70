/*
 * Carries the session state across scene loads and switches the interface roots to suit the scene.
 * Awake has to run before vibrationController can be used, because Fields does not list that
 * reference.
 */
#include "game/core/GlobalVars.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/ui/Joystick.h"
#include "game/audio/VibrationController.h"
#include "game/core/Black.h"
#include "game/core/QualitySettings.h"

DF_COMPONENT_IMPL(GlobalVars)

void GlobalVars::Awake() {
  df::TheWorld().DontDestroyOnLoad(&gameObject());
  // Only an empty list is filled, so unlocks already in the record survive.
  if (gameData && gameData->unlockedWeapons.empty()) gameData->unlockedWeapons.assign(3, false);
  vibrationController = GetComponent<VibrationController>();
}

void GlobalVars::ResetUnlockedWeapons() {
  if (!gameData) return;
  // Clears the flags in place, which keeps the list's length.
  for (size_t i = 0; i < gameData->unlockedWeapons.size(); ++i) gameData->unlockedWeapons[i] = false;
}

void GlobalVars::ShowInterface(SceneNames scene) {
  if (menuUI) menuUI->SetActive(scene == SceneNames::Menu);
  if (weaponMenuUI) weaponMenuUI->SetActive(scene == SceneNames::Weapons);
  if (gameUI) gameUI->SetActive(scene == SceneNames::Level);
  // The stick takes the side the player chose in the settings.
  if (scene == SceneNames::Level && gameUI && gameData) {
    std::vector<df::Joystick*> sticks;
    gameUI->GetComponentsInChildren(sticks, true);
    for (df::Joystick* j : sticks) j->leftHand = gameData->leftHand;
  }
}
