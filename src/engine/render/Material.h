#pragma once
// Surface description shared by every renderer that points at it: changing a shared
// material (its "_BaseMap" for winter, say) changes all of them at once. Loaded from
// data/assets/ as a shared asset, so every holder of one path holds the same material.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/render/TextureRef.h"

namespace df {

class Texture;

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
 public:
  Material();
  explicit Material(std::string name, const Color& baseColor = Color{});
  Material(const Material& other);
  Material& operator=(const Material& other);

  static constexpr std::string_view kBaseMap = "_BaseMap";
  static constexpr std::string_view kEmissionColor = "_EmissionColor";
  static constexpr std::string_view kBaseColor = "_BaseColor";

  std::string name;
  Color baseColor;
  Color emission{0, 0, 0, 1};  // added after lighting; alpha unused
  BlendMode blend = BlendMode::Opaque;
  bool unlit = false;
  bool castShadows = true;
  bool receiveShadows = true;
  bool doubleSided = false;
  glm::vec2 textureScale{1.0f};
  int renderQueue = 0;  // draws in ascending order within its pass

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("baseColor", baseColor);
    v("baseMap", _baseMap);
    v("emission", emission);
    v("blend", blend);
    v("unlit", unlit);
    v("castShadows", castShadows);
    v("receiveShadows", receiveShadows);
    v("doubleSided", doubleSided);
    v("textureScale", textureScale);
    v("renderQueue", renderQueue);
  }

  // Named texture slots; only "_BaseMap" (alias "_MainTex") feeds the shader. Returns
  // false for an unknown name, which callers may ignore as the platform does.
  bool SetTexture(std::string_view property, const Texture* texture);
  bool SetTexture(std::string_view property, const TextureRef& texture);
  const Texture* GetTexture(std::string_view property) const;
  bool SetColor(std::string_view property, const Color& color);

  const Texture* baseMap() const { return _baseMap.get(); }
  bool transparent() const { return blend != BlendMode::Opaque; }
  std::uint64_t id() const { return _id; }

 private:
  std::uint64_t _id;
  TextureRef _baseMap;
};

}  // namespace df

DF_ENUM_NAMES(df::BlendMode, "Opaque", "Transparent", "Additive")
