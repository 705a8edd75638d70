#pragma once
// The game's 32 named layers and masks over them. Ray casts name the layers they skip, so a
// mask is usually built as "every layer except these".
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace df {

inline constexpr int kLayerCount = 32;

// Empty names are unused slots. The numbers are ours; content refers to layers by name.
inline constexpr std::array<std::string_view, kLayerCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "Collider", "Player", "DeathTrigger", "RagdollTrigger", "FPSTarget", "Armour",
    "PickedWeapon", "Shield", "AmmoPoint", "Zombie", "Enemy", "", "", "", "", "",
    "", "", "", "", "", "", "", ""};

struct LayerMask {
  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

  static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask Nothing() { return LayerMask(0u); }

  // -1 for a name that is not a layer.
  static constexpr int NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
      if (kLayerNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
  }
  static constexpr std::string_view LayerToName(int layer) {
    return layer >= 0 && layer < kLayerCount ? kLayerNames[static_cast<std::size_t>(layer)]
                                             : std::string_view{};
  }
  // Unknown names add nothing, as the platform does.
  static constexpr LayerMask GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t bits = 0;
    for (std::string_view n : names) {
      const int layer = NameToLayer(n);
      if (layer >= 0) bits |= 1u << layer;
    }
    return LayerMask(bits);
  }
  static constexpr LayerMask AllExcept(std::initializer_list<std::string_view> names) {
    return LayerMask(~GetMask(names).value);
  }

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value >> layer & 1u) != 0;
  }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace df
