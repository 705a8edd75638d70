#pragma once
// Engine tests and benchmarks speak in the game's layer words without linking the game: this
// names the slots they use, registered before the first lookup whatever the order in which
// static objects start.
#include <array>
#include <string_view>

#include "engine/core/Layers.h"

namespace dftest {

inline void NameTestLayers() {
  static const bool named = [] {
    df::Layers::LayerNames names = df::Layers::kEngineLayers;
    const std::string_view extra[] = {"Collider",  "Player",       "DeathTrigger", "RagdollTrigger",
                                      "FPSTarget", "Armour",       "PickedWeapon", "Shield",
                                      "AmmoPoint", "Zombie",       "Enemy"};
    size_t slot = 6;
    for (auto n : extra) names[slot++] = n;
    static constexpr std::array<std::string_view, 2> tags = {"Enemy", "Cover"};
    df::Layers::Register(names, tags);
    return true;
  }();
  (void)named;
}

inline int TestLayer(std::string_view name) {
  NameTestLayers();
  return df::Layers::NameToLayer(name);
}

}  // namespace dftest
