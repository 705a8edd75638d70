#pragma once
// A character's skins and the armour tiers the player bought. On the menu's stage it also
// tells the menu whether the shown character still has to be bought; on the level's player,
// hits knock the armour off tier by tier as loose copies that fly and fade.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class GlobalVars;
class MenuUI;

struct ArmourObj {
  std::string name;
  std::vector<df::Ref<df::GameObject>> armours;  // loose pieces of the tier, inactive until thrown
  template <class V> void Fields(V& v) {
    v("name", name);
    v("armours", armours);
  }
};

struct CharacterSkin {
  std::string name;
  std::vector<ArmourObj> armours;  // one per tier, tier 0 (shoulders) first
  df::Ref<df::GameObject> skin;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("armours", armours);
    v("skin", skin);
  }
};

class SkinChange : public df::Component {
  DF_COMPONENT(SkinChange)
 public:
  static constexpr int kArmourTiers = 5;

  std::vector<CharacterSkin> CharacterSkins;
  df::Ref<GlobalVars> globalVars;
  df::Ref<MenuUI> menuUi;
  int skinInd = 0;
  // May hold one head accessory per skin, named as the skin; hidden under the full helmet.
  df::Ref<df::GameObject> headAcsesuarJoint;
  df::Ref<df::GameObject> headArmorJoint;
  std::vector<df::Ref<df::GameObject>> shArmorJoints;
  std::vector<df::Ref<df::GameObject>> thArmorJoints;
  std::vector<df::Ref<df::GameObject>> kneeArmorJoints;
  std::vector<df::Ref<df::GameObject>> ankleArmorJoints;

  template <class V> void Fields(V& v) {
    v("CharacterSkins", CharacterSkins);
    v("skinInd", skinInd);
    v("headAcsesuarJoint", headAcsesuarJoint);
    v("headArmorJoint", headArmorJoint);
    v("shArmorJoints", shArmorJoints);
    v("thArmorJoints", thArmorJoints);
    v("kneeArmorJoints", kneeArmorJoints);
    v("ankleArmorJoints", ankleArmorJoints);
  }

  void Setup();
  void ChangeCharacterSkinBtn(int ind);
  void ChangeCharacterSkin();
  void SetArmourJoints(int armIndex);
  void BreakArmour(float value);
  // True when the shown character has a price and has not been bought.
  bool ShownIsLocked() const;

  // The tiers a bar value shows: one per full 0.2.
  static int ArmourTier(float armorProgress);

 private:
  float ArmourProgress() const;
  void ShowHeadAccessoryOf(const std::string* skinName);
};
