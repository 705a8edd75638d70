#pragma once
// The character on the menu's stage: shows one skin and the armour tiers the player bought,
// and tells the menu whether the shown character still has to be bought.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class GlobalVars;
class MenuUI;

struct ArmourObj {
  std::string name;
  std::vector<df::Ref<df::GameObject>> armours;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("armours", armours);
  }
};

struct CharacterSkin {
  std::string name;
  std::vector<ArmourObj> armours;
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
  std::vector<CharacterSkin> CharacterSkins;
  df::Ref<GlobalVars> globalVars;
  df::Ref<MenuUI> menuUi;
  int skinInd = 0;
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
  // True when the shown character has a price and has not been bought.
  bool ShownIsLocked() const;
};
