/*
 * On waking, builds the weapon objects this pick-up will hand out, inactive until needed, and
 * hangs a matching particle effect on itself. A single pick-up rolls one entry of weaponTypes and
 * builds only that one, while a bag starts at entry 0 and builds them all.
 */
#include "game/player/WeaponPicker.h"

#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/player/Weapon.h"

DF_COMPONENT_IMPL(WeaponPicker)

df::GameObject* WeaponPicker::CreateWeaponObject(PickedWpType& type) {
  auto& resources = df::Engine::Current().resources;
  const std::string path = std::string("Weapons/") + WeaponName(type.weapon);
  // An entry whose template is missing is skipped and its weaponObj stays as it was, so users of
  // weaponObj must allow for that.
  if (!resources.HasTemplate(path)) return nullptr;
  df::GameObject* go = resources.Instantiate(path);
  if (!go) return nullptr;
  type.weaponObj = go;
  go->SetActive(false);
  return go;
}

void WeaponPicker::Awake() {
  if (weaponTypes.empty()) return;
  auto& engine = df::Engine::Current();
  // makePrimaryWeapon wins over bag: with both set, one entry is rolled and the others get no
  // object.
  const bool single = !bag || makePrimaryWeapon;
  std::string effect;
  if (single) {
    index = engine.random.Range(0, static_cast<int>(weaponTypes.size()));
    effect = std::string("Weapons/PickParticles/") + WeaponName(weaponTypes[static_cast<size_t>(index)].weapon);
  } else {
    index = 0;
    effect = "Weapons/PickParticles/Bag";
  }
  if (engine.resources.HasTemplate(effect)) {
    if (df::GameObject* fx = engine.resources.Instantiate(effect, &transform())) {
      df::Transform& t = fx->transform();
      t.SetLocalPosition(df::Vec3(0.0f));
      t.SetRotation(df::Quat(1, 0, 0, 0));
      t.SetLocalScale(df::Vec3(1.0f));
    }
  }
  if (single) {
    CreateWeaponObject(weaponTypes[static_cast<size_t>(index)]);
  } else {
    for (auto& type : weaponTypes) CreateWeaponObject(type);
  }
}

void WeaponPicker::ActivateDeactivate(bool tf) { gameObject().SetActive(tf); }
