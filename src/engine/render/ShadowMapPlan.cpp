#include "engine/render/ShadowMapPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/DrawQueue.h"
#include "engine/render/Mesh.h"

namespace df {

int ShadowCoverage::MapSizeFor(int texels) { return int(std::lround(float(texels) * kMargin)); }

bool ShadowCoverage::Update(const glm::vec3& sunDirection, const glm::vec4& sphere, int texels) {
  const glm::vec3 l = glm::normalize(sunDirection);
  const glm::vec3 up = std::abs(l.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 v = glm::lookAtLH(glm::vec3(0.0f), l, up);
  const float r = std::max(sphere.w, 1.0f);
  const int size = MapSizeFor(texels);
  const glm::vec3 c = glm::vec3(v * glm::vec4(glm::vec3(sphere), 1.0f));
  if (valid && v == view && size == mapSize) {
    // The sphere must fit with its depth range (three radii towards the sun, one away);
    // a much smaller sphere re-centres too, so the texels stay as fine as asked.
    const float slack = halfSize - r;
    const glm::vec3 d = c - centre;
    const bool inside = std::abs(d.x) <= slack && std::abs(d.y) <= slack && d.z >= -3.0f * slack && d.z <= slack;
    if (inside && r * kMargin >= 0.8f * halfSize) return false;
  }
  view = v;
  halfSize = r * kMargin;
  mapSize = size;
  // Whole texels, so shadow edges land on the same texels as before a re-centre.
  const float texel = 2.0f * halfSize / float(size);
  centre = {std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel, c.z};
  valid = true;
  ++revision;
  return true;
}

glm::mat4 ShadowCoverage::LightViewProj() const {
  const float r = halfSize;
  return glm::orthoLH_NO(centre.x - r, centre.x + r, centre.y - r, centre.y + r, centre.z - 3.0f * r,
                         centre.z + r) *
         view;
}

glm::vec4 ShadowCoverage::CasterSphere() const {
  // The view is a rotation: its transpose turns light space back into the world.
  const glm::vec3 world = glm::transpose(glm::mat3(view)) * centre;
  return {world, halfSize * std::sqrt(2.0f)};
}

namespace {

// FNV-1a over 64-bit words of what a map depends on: each batch's mesh, winding,
// sidedness and instance matrices.
std::uint64_t Signature(const DrawQueue& queue, std::size_t first, std::size_t last) {
  std::uint64_t h = 1469598103934665603ull;
  auto word = [&h](std::uint64_t w) { h = (h ^ w) * 1099511628211ull; };
  const auto& instances = queue.instances();
  for (std::size_t i = first; i < last; ++i) {
    const DrawBatch& b = queue.shadowCasters()[i];
    word(b.mesh->id() << 2 | std::uint64_t(b.mirrored) << 1 | std::uint64_t(b.twoSided));
    const float* f = &instances[b.firstInstance][0][0];
    for (std::size_t k = 0; k + 1 < std::size_t(b.instanceCount) * 16; k += 2) {
      std::uint64_t w;
      std::memcpy(&w, f + k, sizeof w);
      word(w);
    }
  }
  word(last - first);
  return h;
}

}  // namespace

ShadowDraws ShadowMapPlan::Plan(const DrawQueue& queue, const ShadowCoverage& coverage, int interval,
                                std::uint64_t frame) {
  const std::size_t still = queue.stillShadowBatches(), all = queue.shadowCasters().size();
  const std::uint64_t stillSignature = Signature(queue, 0, still);
  const std::uint64_t movingSignature = Signature(queue, still, all);
  ShadowDraws d;
  d.still = !_valid || coverage.revision != _coverageRevision || stillSignature != _stillSignature;
  // Moving casters' shadows may trail by up to `interval` frames; the map they are drawn
  // into always holds the still scenery of this place.
  d.moving = d.still || (movingSignature != _movingSignature &&
                         frame - _movingDrawnAt >= std::uint64_t(std::max(interval, 1)));
  _valid = true;
  _coverageRevision = coverage.revision;
  _stillSignature = stillSignature;
  if (d.moving) {
    _movingSignature = movingSignature;
    _movingDrawnAt = frame;
  }
  return d;
}

}  // namespace df
