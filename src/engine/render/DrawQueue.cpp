#include "engine/render/DrawQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DebugLines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/UiDrawList.h"

namespace df {

namespace {

// Six planes (xyz normal pointing inward, w distance) from a view-projection matrix.
void FrustumPlanes(const glm::mat4& m, glm::vec4 planes[6]) {
  glm::mat4 t = glm::transpose(m);
  planes[0] = t[3] + t[0];
  planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1];
  planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2];
  planes[5] = t[3] - t[2];
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(glm::vec3(planes[i]));
}

// World-space bounding sphere of an item: the mesh box centre moved by the matrix and a
// radius grown by the largest axis scale.
glm::vec4 WorldSphere(const DrawItem& item) {
  const Bounds& b = item.mesh->bounds();
  glm::vec3 c = glm::vec3(item.matrix * glm::vec4(b.center, 1.0f));
  float s = std::max({glm::length(glm::vec3(item.matrix[0])), glm::length(glm::vec3(item.matrix[1])),
                      glm::length(glm::vec3(item.matrix[2]))});
  return {c, glm::length(b.extents) * s};
}

bool Mirrored(const glm::mat4& m) {
  return glm::dot(glm::vec3(m[0]), glm::cross(glm::vec3(m[1]), glm::vec3(m[2]))) < 0.0f;
}

std::uint64_t OpaqueKey(const Material& mat, const Mesh& mesh, bool mirrored, bool large) {
  // Queue, then size, then material, then mesh: state changes are ordered by cost. Large
  // items (ground, walls, whole buildings) go after the small ones that stand in front of
  // them (props, characters, windows on a facade), so the depth test rejects the hidden
  // parts of the large ones before they are shaded instead of the small ones painting over.
  std::uint64_t q = std::uint64_t(std::clamp(mat.renderQueue + 128, 0, 255));
  return (q << 56) | (std::uint64_t(large) << 55) | ((mat.id() & 0x3FFFFFull) << 33) | (std::uint64_t(mirrored) << 32) |
         (mesh.id() & 0xFFFFFFFFull);
}

// World-space axis-aligned box around an item's mesh box: centre and half size.
void WorldBox(const DrawItem& item, glm::vec3& centre, glm::vec3& half) {
  const Bounds& local = item.mesh->bounds();
  const glm::mat4& m = item.matrix;
  centre = glm::vec3(m * glm::vec4(local.center, 1.0f));
  half = glm::abs(glm::vec3(m[0])) * local.extents.x + glm::abs(glm::vec3(m[1])) * local.extents.y +
         glm::abs(glm::vec3(m[2])) * local.extents.z;
}

// The frame's point lights (bit i for light i) whose range reaches the item's box: past
// its range a light adds nothing, and each one left in costs every fragment of the draw.
unsigned PointLightsReaching(const DrawItem& item, const RenderFrame& frame) {
  if (frame.pointLights.empty() || item.material->unlit) return 0;
  glm::vec3 centre, half;
  WorldBox(item, centre, half);
  unsigned reached = 0;
  for (std::size_t i = 0; i < std::min(frame.pointLights.size(), kMaxPointLights); ++i) {
    const PointLight& pl = frame.pointLights[i];
    const glm::vec3 outside = glm::max(glm::abs(pl.position - centre) - half, glm::vec3(0.0f));
    if (glm::dot(outside, outside) < pl.range * pl.range) reached |= 1u << i;
  }
  return reached;
}

}  // namespace

constexpr int kFadeRays = 5;

bool CollapsesToNothing(const glm::mat4& m) {
  // Rank one or less: no two axes span any area. Relative to the axes' own lengths, so a
  // tiny but whole part (a millimetre bolt) still draws; a zero axis or two parallel ones
  // collapse at any size.
  const glm::vec3 x(m[0]), y(m[1]), z(m[2]);
  auto flat = [](const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 c = glm::cross(a, b);
    return glm::dot(c, c) <= 1e-12f * glm::dot(a, a) * glm::dot(b, b);
  };
  return flat(x, y) && flat(y, z) && flat(z, x);
}

bool ItemCoversSegment(const DrawItem& item, const glm::vec3& from, const glm::vec3& to, float radius) {
  // Slab test in the item's own space against its mesh box grown by the radius (scaled
  // back per axis, so the margin stays about `radius` metres in the world).
  const glm::mat4 inv = glm::inverse(item.matrix);
  const glm::vec3 a = glm::vec3(inv * glm::vec4(from, 1.0f));
  const glm::vec3 b = glm::vec3(inv * glm::vec4(to, 1.0f));
  const Bounds& bounds = item.mesh->bounds();
  glm::vec3 grow;
  for (int k = 0; k < 3; ++k) grow[k] = radius / std::max(glm::length(glm::vec3(item.matrix[k])), 1e-4f);
  const glm::vec3 lo = bounds.center - bounds.extents - grow, hi = bounds.center + bounds.extents + grow;
  const glm::vec3 d = b - a;
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-7f) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    float u = (lo[k] - a[k]) / d[k], v = (hi[k] - a[k]) / d[k];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

// Room for every piece a frame fades on its own, so steady frames never grow the list.
DrawQueue::DrawQueue() { _fadeLeaders.reserve(32); }
DrawQueue::~DrawQueue() = default;

const Material* DrawQueue::FadedTwin(const Material& source) {
  std::unique_ptr<Material>& twin = _fadedTwins[source.id()];
  if (!twin) twin = std::make_unique<Material>(source);
  else *twin = source;
  twin->blend = BlendMode::Transparent;
  twin->baseColor.a *= kOccluderAlpha;
  return twin.get();
}

void DrawQueue::FadeAttachedPieces(const RenderFrame& frame) {
  // A sign or window on a faded facade would otherwise hang solid in the air. Only pieces
  // no larger than the faded one and touching its box: a whole street under one parent
  // must not fade because one wall of it did.
  constexpr float kTouchMargin = 0.25f;
  auto attached = [&](const DrawItem& item) {
    bool sameGroup = false;
    for (const FadeLeader& leader : _fadeLeaders) sameGroup = sameGroup || leader.group == item.fadeGroup;
    if (!sameGroup) return false;
    glm::vec3 centre, half;
    WorldBox(item, centre, half);
    const float radius = glm::length(item.mesh->bounds().extents) *
                         std::max({glm::length(glm::vec3(item.matrix[0])), glm::length(glm::vec3(item.matrix[1])),
                                   glm::length(glm::vec3(item.matrix[2]))});
    for (const FadeLeader& leader : _fadeLeaders) {
      if (leader.group != item.fadeGroup || radius > leader.radius) continue;
      const glm::vec3 gap = glm::abs(centre - leader.centre) - half - leader.half;
      if (gap.x <= kTouchMargin && gap.y <= kTouchMargin && gap.z <= kTouchMargin) return true;
    }
    return false;
  };
  auto kept = std::remove_if(_opaqueSort.begin(), _opaqueSort.end(), [&](const SortEntry& e) {
    const DrawItem& item = frame.items[e.item];
    if (item.fadeGroup == 0 || !attached(item)) return false;
    _itemMaterial[e.item] = FadedTwin(*item.material);
    ++stats.fadedOccluders;
    _transparentSort.push_back({0, e.depth, e.item, e.lights});
    return true;
  });
  _opaqueSort.erase(kept, _opaqueSort.end());
}

void DrawQueue::EmitBatches(const RenderFrame& frame, std::vector<SortEntry>& entries, std::vector<DrawBatch>& out) {
  for (const SortEntry& e : entries) {
    const DrawItem& item = frame.items[e.item];
    const Material* material = _itemMaterial[e.item];
    const Mesh* mesh = _itemMesh[e.item];
    bool mirrored = Mirrored(item.matrix);
    // Instances lit by other lamps split the batch: each draw shades only its own lamps.
    if (out.empty() || out.back().mesh != mesh || out.back().material != material ||
        out.back().mirrored != mirrored || out.back().pointLights != e.lights ||
        out.back().firstInstance + out.back().instanceCount != _instances.size()) {
      out.push_back({mesh, material, std::uint32_t(_instances.size()), 0, mirrored});
      out.back().pointLights = e.lights;
    }
    _instances.push_back(item.matrix);
    ++out.back().instanceCount;
    stats.triangles += std::int64_t(mesh->triangles().size() / 3);
  }
}

void DrawQueue::Build(const RenderFrame& frame, float shadowDistance, int shadowTexels) {
  stats = RenderStats{};
  _stillShadowBatches = 0;
  _instances.clear();
  _opaque.clear();
  _transparent.clear();
  _shadow.clear();
  _outlined.clear();
  _opaqueSort.clear();
  _transparentSort.clear();
  _shadowSort.clear();
  _fadeLeaders.clear();
  if (_instances.capacity() < frame.items.size() * 2) _instances.reserve(frame.items.size() * 2 + 64);

  const CameraView& cam = frame.camera;
  glm::vec4 planes[6];
  FrustumPlanes(cam.ViewProjectionMatrix(), planes);
  const glm::vec3 fwd = cam.forward();

  bool shadows = shadowDistance > 0.0f && frame.sun.enabled && frame.sun.shadows && frame.sun.shadowStrength > 0.0f;
  if (shadows) {
    // The slice of the view frustum up to the shadow distance, wrapped in a sphere.
    float farD = std::min(shadowDistance, cam.farClipPlane);
    float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    glm::vec3 corner(farD * t * cam.aspect(), farD * t, farD);
    float mid = farD * 0.5f;
    glm::vec3 centre = cam.position + fwd * mid;
    float radius = glm::length(corner - glm::vec3(0, 0, mid));
    _shadowSphere = {centre, radius};
    _shadowCoverage.Update(frame.sun.direction, _shadowSphere, shadowTexels);
  } else {
    _shadowSphere = glm::vec4(0.0f);
  }

  if (!frame.drawScene) return;
  // Everything in the kept map's square may cast into it, not only what is near the view
  // now: the still set then changes only when the map moves.
  const glm::vec4 casterSphere = shadows ? _shadowCoverage.CasterSphere() : glm::vec4(0.0f);
  stats.itemsSubmitted = int(frame.items.size());
  _itemMaterial.resize(frame.items.size());
  _itemMesh.resize(frame.items.size());
  // Screen size of a sphere: its diameter over the view's height at its distance. By
  // distance rather than depth, so turning the camera never swaps a mesh's detail.
  const float sizePerRadius = 1.0f / std::max(std::tan(glm::radians(cam.fieldOfView) * 0.5f), 1e-4f);
  // The wedge of the view the subject must show through: from just in front of the focus
  // (its own body is not in the way) to the lens and to points around it, so a prop low
  // across the bottom of the picture counts as much as one on the line of sight.
  const glm::vec3 focus = cam.occlusionFocus;
  const bool fade = cam.fadeOccluders && glm::distance(focus, cam.position) > 1.0f;
  glm::vec3 fadeFrom[kFadeRays], fadeTo[kFadeRays];
  float wedgeBottom = 0.0f;
  if (fade) {
    const glm::vec3 ends[kFadeRays] = {cam.position, cam.position - cam.up() * 1.0f, cam.position + cam.up() * 0.6f,
                                       cam.position + cam.right() * 1.2f, cam.position - cam.right() * 1.2f};
    for (int r = 0; r < kFadeRays; ++r) {
      fadeTo[r] = ends[r];
      fadeFrom[r] = focus + glm::normalize(ends[r] - focus) * 0.5f;
    }
    wedgeBottom = fadeFrom[0].y;
    for (int r = 0; r < kFadeRays; ++r) wedgeBottom = std::min({wedgeBottom, fadeFrom[r].y, fadeTo[r].y});
  }
  auto coversFocus = [&](const DrawItem& item) {
    // Wholly below the wedge is floor (the street under a low camera): only the margin
    // reaches it, and a see-through street shows the sky through the ground.
    glm::vec3 centre, half;
    WorldBox(item, centre, half);
    if (centre.y + half.y < wedgeBottom) return false;
    for (int r = 0; r < kFadeRays; ++r)
      if (ItemCoversSegment(item, fadeFrom[r], fadeTo[r], 0.3f)) return true;
    return false;
  };
  for (std::uint32_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& item = frame.items[i];
    if (!item.mesh || !item.material || item.mesh->triangles().empty()) continue;
    if (CollapsesToNothing(item.matrix)) {
      ++stats.itemsCollapsed;
      continue;
    }
    glm::vec4 sphere = WorldSphere(item);
    glm::vec3 c(sphere);
    const Mesh* mesh = item.mesh;
    if (!mesh->lods().empty()) {
      const float distance = glm::distance(c, cam.position);
      if (distance > sphere.w) mesh = &mesh->ForScreenSize(sphere.w * sizePerRadius / distance);
      if (mesh->triangles().empty()) continue;  // a stand-in may be nothing at all
    }
    _itemMesh[i] = mesh;
    bool visible = true;
    for (const glm::vec4& p : planes) {
      if (glm::dot(glm::vec3(p), c) + p.w < -sphere.w) {
        visible = false;
        break;
      }
    }
    const Material& mat = *item.material;
    if (shadows && item.castShadows && mat.castShadows && !mat.transparent() &&
        glm::distance(c, glm::vec3(casterSphere)) < casterSphere.w + sphere.w) {
      // Still scenery first, then by mesh, winding and sidedness: what the shadow pass switches
      // between draws. Still casters draw at full detail: their map is kept, and a detail
      // switched by the camera's distance would count as a change and redraw it.
      const std::uint64_t moving = item.still ? 0 : 1;
      const Mesh* casterMesh = item.still ? item.mesh : mesh;
      std::uint64_t key = (moving << 63) | ((casterMesh->id() & (~0ull >> 3)) << 2) |
                          (std::uint64_t(Mirrored(item.matrix)) << 1) | std::uint64_t(mat.doubleSided);
      _shadowSort.push_back({key, 0.0f, i});
    }
    if (!visible) {
      ++stats.itemsCulled;
      continue;
    }
    ++stats.itemsVisible;
    if (mesh != item.mesh) ++stats.itemsAtLowerDetail;
    float depth = glm::dot(c - cam.position, fwd);
    const unsigned lights = PointLightsReaching(item, frame);
    _itemMaterial[i] = &mat;
    // Small scenery hides little unless it is right at the lens, where a barrel can fill
    // a third of the picture. Only still things count: characters stay solid.
    const float distance = glm::distance(c, cam.position);
    const bool bigInView = sphere.w >= kOccluderMinRadius ||
                           (item.still && sphere.w * sizePerRadius >= kOccluderMinViewShare * distance);
    if (fade && !mat.transparent() && bigInView && coversFocus(item)) {
      _itemMaterial[i] = FadedTwin(mat);
      ++stats.fadedOccluders;
      _transparentSort.push_back({0, depth, i, lights});
      if (item.fadeGroup != 0) {
        FadeLeader& leader = _fadeLeaders.emplace_back();
        leader.group = item.fadeGroup;
        leader.radius = sphere.w;
        WorldBox(item, leader.centre, leader.half);
      }
    } else if (mat.transparent()) {
      _transparentSort.push_back({0, depth, i, lights});
    } else {
      _opaqueSort.push_back({OpaqueKey(mat, *mesh, Mirrored(item.matrix), sphere.w > kLargeItemRadius), depth, i, lights});
    }
    if (item.outline >= 0 && std::size_t(item.outline) < frame.outlines.size()) _outlined.push_back({&item, mesh});
  }

  if (!_fadeLeaders.empty()) FadeAttachedPieces(frame);

  // Within a mesh and material, instances lit by the same lamps go together, near to far.
  std::sort(_opaqueSort.begin(), _opaqueSort.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.lights != b.lights) return a.lights < b.lights;
    return a.depth < b.depth;
  });
  // Transparent surfaces blend correctly only far to near; queue order still comes first.
  std::sort(_transparentSort.begin(), _transparentSort.end(), [&](const SortEntry& a, const SortEntry& b) {
    int qa = _itemMaterial[a.item]->renderQueue, qb = _itemMaterial[b.item]->renderQueue;
    if (qa != qb) return qa < qb;
    return a.depth > b.depth;
  });
  std::sort(_shadowSort.begin(), _shadowSort.end(),
            [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });

  EmitBatches(frame, _opaqueSort, _opaque);
  EmitBatches(frame, _transparentSort, _transparent);
  std::int64_t sceneTriangles = stats.triangles;
  // Shadow casters batch by mesh, winding and sidedness: depth needs no material.
  for (const SortEntry& e : _shadowSort) {
    const DrawItem& item = frame.items[e.item];
    const bool mirrored = (e.key >> 1) & 1, twoSided = e.key & 1, moving = e.key >> 63;
    const Mesh* mesh = moving ? _itemMesh[e.item] : item.mesh;
    if (_shadow.empty() || _shadow.back().mesh != mesh || _shadow.back().mirrored != mirrored ||
        _shadow.back().twoSided != twoSided || _shadow.back().moving != moving) {
      _shadow.push_back({mesh, nullptr, std::uint32_t(_instances.size()), 0, mirrored, twoSided, moving});
      if (!moving) _stillShadowBatches = _shadow.size();
    }
    _instances.push_back(item.matrix);
    ++_shadow.back().instanceCount;
    if (moving) ++stats.movingShadowCasters;
  }
  stats.triangles = sceneTriangles;
  stats.shadowCasters = int(_shadowSort.size());
  stats.opaqueBatches = int(_opaque.size());
  stats.transparentBatches = int(_transparent.size());
  stats.outlineItems = int(_outlined.size());

  for (const ParticleDraw& p : frame.particles) {
    if (p.emitter && p.emitter->particleCount() > 0) {
      ++stats.particleSystems;
      stats.particles += p.emitter->particleCount();
    }
  }
  stats.lineCount = frame.lines ? int(frame.lines->lineCount()) : 0;
  stats.contactShadows = int(frame.contactShadows.size());
}

void DrawQueue::BuildUi(const UiDrawList* ui) {
  _uiRuns.clear();
  _uiVertexCount = 0;
  stats.uiBatches = 0;
  if (!ui) return;
  for (std::uint32_t i = 0; i < ui->batches.size(); ++i) {
    const UiBatch& b = ui->batches[i];
    std::uint32_t n = std::uint32_t(b.vertices.size() / 3 * 3);
    if (n == 0) continue;
    ++stats.uiBatches;
    bool merge = false;
    if (!_uiRuns.empty()) {
      const UiBatch& prev = ui->batches[_uiRuns.back().firstBatch + _uiRuns.back().batchCount - 1];
      merge = prev.image == b.image && prev.hasClip == b.hasClip && (!b.hasClip || prev.clipRect == b.clipRect);
      // Empty batches between two mergeable ones break the run's contiguity.
      merge = merge && _uiRuns.back().firstBatch + _uiRuns.back().batchCount == i;
    }
    if (merge) {
      ++_uiRuns.back().batchCount;
      _uiRuns.back().vertexCount += n;
    } else {
      _uiRuns.push_back({i, 1, _uiVertexCount, n});
    }
    _uiVertexCount += n;
  }
}

}  // namespace df
