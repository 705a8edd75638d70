#include "game/menus/SkinChange.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/menus/MenuUI.h"

DF_COMPONENT_IMPL(SkinChange)

namespace {
void Show(const df::Ref<df::GameObject>& joint, bool shown) {
  if (joint) joint->transform().SetLocalScale(df::Vec3(shown ? 1.0f : 0.0f));
}
void ShowAll(const std::vector<df::Ref<df::GameObject>>& joints, bool shown) {
  for (const auto& j : joints) Show(j, shown);
}
bool Shown(const df::Ref<df::GameObject>& o) { return o && o->activeSelf(); }
}  // namespace

void SkinChange::Setup() {
  globalVars = globals::Vars();
  if (globalVars && globalVars->gameData) skinInd = globalVars->gameData->characterSkinId;
  menuUi = df::TheWorld().FindObjectOfType<MenuUI>();  // the persistent menu is hidden in a level
  for (CharacterSkin& s : CharacterSkins)
    for (ArmourObj& tier : s.armours)
      for (auto& piece : tier.armours)
        if (piece) piece->SetActive(false);
  ChangeCharacterSkin();
}

void SkinChange::ChangeCharacterSkinBtn(int ind) {
  const int count = static_cast<int>(CharacterSkins.size());
  if (count == 0) return;
  skinInd += ind;
  if (skinInd < 0) skinInd = count - 1;
  if (skinInd > count - 1) skinInd = 0;
  ChangeCharacterSkin();
}

bool SkinChange::ShownIsLocked() const {
  if (!globalVars || !globalVars->gameData || !globalVars->gameConfig) return false;
  const auto& infos = globalVars->gameConfig->dynamicConfig.characterInfos;
  const auto& unlocks = globalVars->gameData->characterUnlocks;
  if (skinInd < 0 || skinInd >= static_cast<int>(infos.size())) return false;
  const bool unlocked = skinInd < static_cast<int>(unlocks.size()) && unlocks[static_cast<size_t>(skinInd)].unlocked;
  return !unlocked && infos[static_cast<size_t>(skinInd)].price != 0;
}

void SkinChange::ChangeCharacterSkin() {
  for (CharacterSkin& s : CharacterSkins)
    if (s.skin) s.skin->SetActive(false);
  if (skinInd >= 0 && skinInd < static_cast<int>(CharacterSkins.size())) {
    if (auto& shown = CharacterSkins[static_cast<size_t>(skinInd)].skin) shown->SetActive(true);
  }
  const float armour = globalVars && globalVars->gameData ? globalVars->gameData->armorProgress : 0.0f;
  SetArmourJoints(static_cast<int>(std::trunc(armour * 5.0f + 1e-4f)));

  MenuUI* menu = menuUi.Get();
  if (!menu) return;
  // The introductions and the upgrade request own the buttons while they are shown.
  if (Shown(menu->upgradeRequestShowUI) || Shown(menu->boostersInfo) || Shown(menu->inventoryInfo)) return;
  const bool locked = ShownIsLocked();
  if (menu->playButton) menu->playButton->SetActive(!locked);
  if (menu->callenderBtn) menu->callenderBtn->SetActive(!locked);
  if (menu->unlockCharacterBtn) menu->unlockCharacterBtn->SetActive(locked);
  if (locked && menu->characterPrice) {
    menu->characterPrice->text =
        std::to_string(globalVars->gameConfig->dynamicConfig.characterInfos[static_cast<size_t>(skinInd)].price);
  }
}

void SkinChange::SetArmourJoints(int armIndex) {
  Show(headAcsesuarJoint, true);
  Show(headArmorJoint, false);
  ShowAll(shArmorJoints, false);
  ShowAll(thArmorJoints, false);
  ShowAll(kneeArmorJoints, false);
  ShowAll(ankleArmorJoints, false);
  if (armIndex >= 1) ShowAll(shArmorJoints, true);
  if (armIndex >= 2) ShowAll(kneeArmorJoints, true);
  if (armIndex >= 3) ShowAll(ankleArmorJoints, true);
  if (armIndex >= 4) ShowAll(thArmorJoints, true);
  if (armIndex >= 5) {
    Show(headAcsesuarJoint, false);
    Show(headArmorJoint, true);
  }
}
