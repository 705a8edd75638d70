#include "engine/core/Layers.h"

#include <algorithm>

namespace df {
namespace {

// The game's layer table. The first six are the platform's usual defaults; the rest are the
// words ray-cast masks and trigger volumes are written in.
const std::array<std::string_view, Layers::kCount> kLayerNames = {
    "Default",  "TransparentFX", "Ignore Raycast", "",           "Water",        "UI",
    "Collider", "Player",        "DeathTrigger",   "RagdollTrigger", "FPSTarget", "Armour",
    "PickedWeapon", "Shield",    "AmmoPoint",      "Zombie",     "Enemy",        "Ragdoll",
    "Ground",   "Prop",          "Cover",          "StageTrigger", "CameraVolume", "Effects",
    "Pickup",   "Grenade",       "BodyPart",       "Stealth",    "",             "",
    "",         ""};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (kLayerNames[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return kLayerNames[static_cast<size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

const std::vector<std::string>& Layers::Tags() {
  static const std::vector<std::string> tags = {
      "Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController",
      "Cover",    "ST",      "Cam",    "Enemy",      "Zombie",     "Ground", "Prop",
      "AmmoPoint", "Grenade", "Weapon", "CE", "CU", "Crouch", "Vault", "Ledge", "Destructible",
      "Ammo",     "AO",      "CP"};
  return tags;
}

bool Layers::IsKnownTag(std::string_view tag) {
  const auto& t = Tags();
  return std::find(t.begin(), t.end(), tag) != t.end();
}

}  // namespace df
