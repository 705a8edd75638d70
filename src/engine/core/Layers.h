#pragma once
// The 32 named layers and the known tags. Masks are bit sets over layer indices; the usual
// form in gameplay code is "every layer except these".
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace df {

class Layers {
 public:
  static constexpr int kCount = 32;
  // -1 for a name no layer has.
  static int NameToLayer(std::string_view name);
  static std::string_view LayerToName(int layer);
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static std::uint32_t AllExcept(std::initializer_list<std::string_view> names) { return ~GetMask(names); }
  static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

  static bool IsKnownTag(std::string_view tag);
  static const std::vector<std::string>& Tags();
};

}  // namespace df
