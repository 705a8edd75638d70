#pragma once
// The 32 named layers and the known tags. The engine names only the platform's own (the first
// six layers, the usual tags); the game registers its table at start-up, before content loads.
// Masks are bit sets over layer indices; the usual form in gameplay code is "every layer
// except these".
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace df {

class Layers {
 public:
  static constexpr int kCount = 32;
  using LayerNames = std::array<std::string_view, kCount>;
  // Unnamed slots are empty. The engine's own names keep their slots.
  static constexpr LayerNames kEngineLayers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  static constexpr std::array<std::string_view, 7> kEngineTags = {
      "Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};

  // Replaces the table: `layers` names every slot (the engine's six included, in their slots)
  // and `tags` adds to the engine's tags. Names must outlive the program (literals). Throws
  // std::invalid_argument when the table moves or drops an engine layer or names one twice.
  static void Register(const LayerNames& layers, std::span<const std::string_view> tags);
  // Back to the engine's own names.
  static void Reset();

  // -1 for a name no layer has.
  static int NameToLayer(std::string_view name);
  static std::string_view LayerToName(int layer);
  // A misspelt or unregistered name throws std::invalid_argument naming it: a mask that
  // silently leaves a layer out lets shots pass through what they should hit.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static std::uint32_t AllExcept(std::initializer_list<std::string_view> names) { return ~GetMask(names); }
  static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

  static bool IsKnownTag(std::string_view tag);
  static const std::vector<std::string>& Tags();
};

}  // namespace df
