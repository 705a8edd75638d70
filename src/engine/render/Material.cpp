/*
 * Gives each material a process-unique id and routes texture and colour changes by property name
 * to the matching field. Unknown names change nothing and return false, or null when reading a
 * texture. Copy construction and assignment list the fields by hand, so a new field must be added
 * to both.
 */
#include "engine/render/Material.h"

#include <atomic>

namespace df {

namespace {
std::uint64_t NextMaterialId() {
  // Ids start at 1 and are handed out atomically, so materials built on different threads still
  // get different ones.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
bool IsBaseMap(std::string_view p) { return p == Material::kBaseMap || p == "_MainTex"; }
}  // namespace

Material::Material() : _id(NextMaterialId()) {}
Material::Material(std::string n, const Color& c) : name(std::move(n)), baseColor(c), _id(NextMaterialId()) {}
// A copy is a separate material, so it takes a new id instead of the source's.
Material::Material(const Material& o)
    : name(o.name), baseColor(o.baseColor), emission(o.emission), blend(o.blend), unlit(o.unlit),
      castShadows(o.castShadows), receiveShadows(o.receiveShadows), doubleSided(o.doubleSided),
      textureScale(o.textureScale), renderQueue(o.renderQueue), _id(NextMaterialId()), _baseMap(o._baseMap) {}

Material& Material::operator=(const Material& o) {
  if (this != &o) {
    // Keeps its own id: batching keys on identity, and this is still the same slot.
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
  if (!IsBaseMap(property)) return false;
  // Clears the slot first, so that a texture set earlier through a TextureRef does not linger
  // beside the raw pointer.
  _baseMap.Reset();
  _baseMap.borrowed = texture;
  return true;
}

bool Material::SetTexture(std::string_view property, const TextureRef& texture) {
  if (!IsBaseMap(property)) return false;
  _baseMap = texture;
  return true;
}

const Texture* Material::GetTexture(std::string_view property) const {
  return IsBaseMap(property) ? _baseMap.get() : nullptr;
}

bool Material::SetColor(std::string_view property, const Color& color) {
  if (property == kBaseColor || property == "_Color") {
    baseColor = color;
    return true;
  }
  if (property == kEmissionColor) {
    emission = color;
    return true;
  }
  return false;
}

}  // namespace df
