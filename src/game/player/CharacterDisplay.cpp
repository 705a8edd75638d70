/*
 * Applies a skin index and a display weapon name to the referenced character at Start, writing
 * each value into SkinChange or Shooting before that component's own set-up call reads it.
 */
#include "game/player/CharacterDisplay.h"

#include "engine/core/ComponentType.h"
#include "game/level/LevelSession.h"
#include "game/menus/SkinChange.h"
#include "game/player/Shooting.h"

DF_COMPONENT_IMPL(CharacterDisplay)

void CharacterDisplay::Start() {
  if (LevelSession::Current() || !character) return;
  if (SkinChange* skins = character->GetComponent<SkinChange>(); skins && skin >= 0) {
    skins->skinInd = skin;
    skins->ChangeCharacterSkin();
  }
  if (Shooting* shooting = character->GetComponent<Shooting>(); shooting && !weapon.empty()) {
    shooting->displayWeapon = weapon;
    shooting->Setup();
  }
}
