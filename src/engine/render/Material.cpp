#include "engine/render/Material.h"

#include <atomic>

namespace df {

namespace {
std::uint64_t NextMaterialId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Material::Material() : _id(NextMaterialId()) {}
Material::Material(std::string n, const glm::vec4& c) : name(std::move(n)), baseColor(c), _id(NextMaterialId()) {}
Material::Material(const Material& o)
    : name(o.name), baseColor(o.baseColor), emission(o.emission), blend(o.blend), unlit(o.unlit),
      castShadows(o.castShadows), receiveShadows(o.receiveShadows), doubleSided(o.doubleSided),
      textureScale(o.textureScale), renderQueue(o.renderQueue), _id(NextMaterialId()), _baseMap(o._baseMap) {}
Material& Material::operator=(const Material& o) {
  if (this != &o) {
    // Keeps its own id: a cache keyed on it must see the new values as a change of slot,
    // not of identity.
    name = o.name;
    baseColor = o.baseColor;
    emission = o.emission;
    blend = o.blend;
    unlit = o.unlit;
    castShadows = o.castShadows;
    receiveShadows = o.receiveShadows;
    doubleSided = o.doubleSided;
    textureScale = o.textureScale;
    renderQueue = o.renderQueue;
    _baseMap = o._baseMap;
  }
  return *this;
}

bool Material::SetTexture(std::string_view property, const Texture* texture) {
  if (property == kBaseMap || property == "_MainTex") {
    _baseMap = texture;
    return true;
  }
  return false;
}

const Texture* Material::GetTexture(std::string_view property) const {
  if (property == kBaseMap || property == "_MainTex") return _baseMap;
  return nullptr;
}

bool Material::SetColor(std::string_view property, const glm::vec4& color) {
  if (property == kBaseColor || property == "_Color") {
    baseColor = color;
    return true;
  }
  if (property == kEmissionColor) {
    emission = glm::vec3(color);
    return true;
  }
  return false;
}

}  // namespace df
