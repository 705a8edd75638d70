#pragma once
// Surface description shared by every renderer that points at it: changing a shared
// material (its "_BaseMap" for winter, say) changes all of them at once.
#include <cstdint>
#include <string>
#include <string_view>
#include <glm/glm.hpp>

namespace df {

class Texture;

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
 public:
  Material();
  explicit Material(std::string name, const glm::vec4& baseColor = glm::vec4(1.0f));
  Material(const Material& other);
  Material& operator=(const Material& other);

  static constexpr std::string_view kBaseMap = "_BaseMap";
  static constexpr std::string_view kEmissionColor = "_EmissionColor";
  static constexpr std::string_view kBaseColor = "_BaseColor";

  std::string name;
  glm::vec4 baseColor{1.0f};
  glm::vec3 emission{0.0f};
  BlendMode blend = BlendMode::Opaque;
  bool unlit = false;
  bool castShadows = true;
  bool receiveShadows = true;
  bool doubleSided = false;
  glm::vec2 textureScale{1.0f};
  int renderQueue = 0;  // draws in ascending order within its pass

  // Named texture slots; only "_BaseMap" feeds the shader. Returns false for an unknown
  // name, which callers may ignore as the platform does.
  bool SetTexture(std::string_view property, const Texture* texture);
  const Texture* GetTexture(std::string_view property) const;
  bool SetColor(std::string_view property, const glm::vec4& color);

  const Texture* baseMap() const { return _baseMap; }
  bool transparent() const { return blend != BlendMode::Opaque; }
  std::uint64_t id() const { return _id; }

 private:
  std::uint64_t _id;
  const Texture* _baseMap = nullptr;
};

}  // namespace df
