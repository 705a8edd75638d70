/*
 * Shows one skin of a list together with its head accessory, and shows or hides the armour joints
 * by the saved armour progress. Setup comes first: it fetches the globals, the saved skin and the
 * menu, then hands over to ChangeCharacterSkin, which the browsing button also ends in. When a
 * menu was found, that method also switches its play and unlock buttons. BreakArmour takes the
 * other path: it lowers the saved progress, updates the joints and throws the pieces of the lost
 * tiers. Both paths turn progress into a tier with ArmourTier and apply it with SetArmourJoints.
 */
#include "game/menus/SkinChange.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/menus/MenuUI.h"

DF_COMPONENT_IMPL(SkinChange)

namespace {
// Hides a joint by scaling it to zero instead of deactivating it. The active flags below the joint
// stay free for ShowHeadAccessoryOf, which picks the accessory independently of the armour.
void Show(const df::Ref<df::GameObject>& joint, bool shown) {
  if (joint) joint->transform().SetLocalScale(df::Vec3(shown ? 1.0f : 0.0f));
}
void Show(const std::vector<df::Ref<df::GameObject>>& joints, bool shown) {
  for (const auto& j : joints) Show(j, shown);
}
bool Shown(const df::Ref<df::GameObject>& o) { return o && o->activeSelf(); }
// Spin of a thrown piece is capped as the platform caps rigid bodies (7 rad/s); the raw
// integers would turn a piece into a blur.
constexpr float kMaxSpin = 7.0f;
}  // namespace

int SkinChange::ArmourTier(float armorProgress) {
  // 0.6 * 5 comes out as 2.9999998 in floats: a hair of slack keeps each 0.2 step a full tier.
  const int tier = static_cast<int>(std::trunc(armorProgress * kArmourTiers + 1e-4f));
  // A part-filled step does not count, and the clamp covers values outside 0 to 1: 0.5 gives 2,
  // 1.3 gives 6 and is cut to 5, and -0.3 gives -1 and is raised to 0.
  return std::clamp(tier, 0, kArmourTiers);
}

// Without a save record the character counts as having no armour.
float SkinChange::ArmourProgress() const {
  return globalVars && globalVars->gameData ? globalVars->gameData->armorProgress : 0.0f;
}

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

// Steps through the skins and wraps at both ends: with 4 skins, +1 from 3 leads to 0 and -1 from 0
// leads to 3. A longer step past an end also lands on the opposite end, not on a remainder. Only
// skinInd changes, not the saved id.
void SkinChange::ChangeCharacterSkinBtn(int ind) {
  const int count = static_cast<int>(CharacterSkins.size());
  if (count == 0) return;
  skinInd += ind;
  if (skinInd < 0) skinInd = count - 1;
  if (skinInd > count - 1) skinInd = 0;
  ChangeCharacterSkin();
}

// Missing data or a skin without a configured entry counts as not locked, so the play button stays
// available. A skin missing from the unlock list counts as not bought, and then its price decides:
// 0 means it is free.
bool SkinChange::ShownIsLocked() const {
  if (!globalVars || !globalVars->gameData || !globalVars->gameConfig) return false;
  const auto& infos = globalVars->gameConfig->dynamicConfig.characterInfos;
  const auto& unlocks = globalVars->gameData->characterUnlocks;
  if (skinInd < 0 || skinInd >= static_cast<int>(infos.size())) return false;
  const bool unlocked = skinInd < static_cast<int>(unlocks.size()) && unlocks[static_cast<size_t>(skinInd)].unlocked;
  return !unlocked && infos[static_cast<size_t>(skinInd)].price != 0;
}

// Activates the accessories whose name equals the skin's name exactly and deactivates the others.
// A null name hides them all.
void SkinChange::ShowHeadAccessoryOf(const std::string* skinName) {
  if (!headAcsesuarJoint) return;
  df::Transform& holder = headAcsesuarJoint->transform();
  for (int i = 0; i < holder.childCount(); ++i) {
    df::GameObject& accessory = holder.GetChild(i)->gameObject();
    accessory.SetActive(skinName && accessory.name == *skinName);
  }
}

void SkinChange::ChangeCharacterSkin() {
  const int count = static_cast<int>(CharacterSkins.size());
  // A saved id from a build with more skins (or a hand-edited save) shows the first skin.
  if (skinInd < 0 || skinInd >= count) skinInd = 0;
  for (CharacterSkin& s : CharacterSkins)
    if (s.skin) s.skin->SetActive(false);
  const std::string* shownName = nullptr;
  if (count > 0) {
    CharacterSkin& shown = CharacterSkins[static_cast<size_t>(skinInd)];
    if (shown.skin) shown.skin->SetActive(true);
    shownName = &shown.name;
  }
  ShowHeadAccessoryOf(shownName);
  SetArmourJoints(ArmourTier(ArmourProgress()));

  MenuUI* menu = menuUi.Get();
  if (!menu) return;
  // The introductions and the upgrade request own the buttons while they are shown.
  if (Shown(menu->upgradeRequestShowUI) || Shown(menu->boostersInfo) || Shown(menu->inventoryInfo)) return;
  const bool locked = ShownIsLocked();
  if (menu->playButton) menu->playButton->SetActive(!locked);
  if (menu->callenderBtn) menu->callenderBtn->SetActive(!locked);
  if (menu->unlockCharacterBtn) menu->unlockCharacterBtn->SetActive(locked);
  if (locked && menu->characterPrice) {
    // No further checks are needed: locked can only be true after ShownIsLocked has found the
    // globals, the configuration and an entry for skinInd.
    menu->characterPrice->text =
        std::to_string(globalVars->gameConfig->dynamicConfig.characterInfos[static_cast<size_t>(skinInd)].price);
  }
}

// Resets the joints first, so the result does not depend on the tier shown before. The tiers then
// add up: 3 shows shArmorJoints, kneeArmorJoints and ankleArmorJoints, and 5 shows all the armour
// and swaps the head accessory for headArmorJoint.
void SkinChange::SetArmourJoints(int armIndex) {
  Show(headAcsesuarJoint, true);
  Show(headArmorJoint, false);
  Show(shArmorJoints, false);
  Show(thArmorJoints, false);
  Show(kneeArmorJoints, false);
  Show(ankleArmorJoints, false);
  if (armIndex >= 1) Show(shArmorJoints, true);
  if (armIndex >= 2) Show(kneeArmorJoints, true);
  if (armIndex >= 3) Show(ankleArmorJoints, true);
  if (armIndex >= 4) Show(thArmorJoints, true);
  if (armIndex >= 5) {
    Show(headAcsesuarJoint, false);
    Show(headArmorJoint, true);
  }
}

// Takes value off the saved progress, never below zero, and throws the pieces of each tier lost.
// From 0.7, a hit of 0.35 leaves 0.35: the tier count drops from 3 to 1, so the entries at index 1
// and 2 fly off. A hit that stays within a tier throws nothing.
void SkinChange::BreakArmour(float value) {
  if (!globalVars) globalVars = globals::Vars();
  if (!globalVars || !globalVars->gameData) return;
  // A reference into the save record, so the subtraction below changes the record itself.
  float& armour = globalVars->gameData->armorProgress;
  const float old = armour;
  armour = std::max(0.0f, old - value);
  const int kept = ArmourTier(armour);
  SetArmourJoints(kept);
  if (skinInd < 0 || skinInd >= static_cast<int>(CharacterSkins.size())) return;
  std::vector<ArmourObj>& tiers = CharacterSkins[static_cast<size_t>(skinInd)].armours;
  // A skin may list fewer tiers than the progress stands for, so the loop is kept inside its list.
  const int lost = std::min(ArmourTier(old), static_cast<int>(tiers.size()));
  df::Random& random = df::Engine::Current().random;
  for (int t = kept; t < lost; ++t) {
    for (auto& ref : tiers[static_cast<size_t>(t)].armours) {
      df::GameObject* piece = ref.Get();
      if (!piece || !piece->transform().parent()) continue;  // already thrown
      // Once detached, the piece no longer follows the character. The missing parent is also the
      // mark that the test above uses to avoid throwing it twice.
      piece->transform().SetParent(nullptr, true);
      piece->SetActive(true);
      if (df::Rigidbody* body = piece->GetComponent<df::Rigidbody>()) {
        body->drag = 0.75f;
        body->angularDrag = 1.0f;
        body->useGravity = true;
        body->isKinematic = false;
        const float x = random.Range(-2.0f, 2.0f);
        // The upward speed starts at 3, so a piece is always tossed up before gravity takes it,
        // while x and z spread it by up to 2 either way.
        const float y = static_cast<float>(random.Range(3, 7));
        const float z = random.Range(-2.0f, 2.0f);
        body->SetVelocity(df::Vec3(x, y, z));
        df::Vec3 spin(static_cast<float>(random.Range(-40, 40)), static_cast<float>(random.Range(-40, 40)),
                      static_cast<float>(random.Range(-40, 40)));
        // Each axis is limited on its own: a draw of (-40, 5, 12) becomes (-7, 5, 7).
        body->SetAngularVelocity(glm::clamp(spin, df::Vec3(-kMaxSpin), df::Vec3(kMaxSpin)));
      }
    }
  }
}
