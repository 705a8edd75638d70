#pragma once
// Turns a frame's draw items into sorted, instanced batches. Both the GL renderer and its
// headless twin run this, so draw-call counts and culling are the same with or without a
// window.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>
#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/render/ShadowMapPlan.h"

namespace df {

struct UiDrawList;

struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t firstInstance = 0;  // into DrawQueue::instances()
  std::uint32_t instanceCount = 0;
  bool mirrored = false;  // negative scale: the winding seen from the front is reversed
  bool twoSided = false;  // shadow casters: both faces cast (planes, open meshes)
  bool moving = false;    // shadow casters: not DrawItem::still
  unsigned pointLights = 0;  // scene batches: the frame's point lights reaching every instance, a bit each
};

// A run of consecutive interface batches that share image and clip, drawn as one call.
struct UiRun {
  std::uint32_t firstBatch = 0;
  std::uint32_t batchCount = 0;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
};

// An outlined item with the version of its mesh the scene pass draws, so the outline hugs
// what is on screen.
struct OutlinedItem {
  const DrawItem* item = nullptr;
  const Mesh* mesh = nullptr;
};

struct RenderStats {
  int itemsSubmitted = 0;
  int itemsVisible = 0;
  int itemsCulled = 0;
  int itemsCollapsed = 0;  // scaled to nothing (hidden parts): no pixels, so not submitted
  int itemsAtLowerDetail = 0;  // drawn with one of their mesh's lower-detail versions
  int shadowCasters = 0;
  int opaqueBatches = 0;
  int transparentBatches = 0;
  int shadowBatches = 0;      // shadow-map draws issued this frame (a kept map issues none)
  int movingShadowCasters = 0;
  int outlineItems = 0;
  int particleSystems = 0;
  int particles = 0;
  int lineCount = 0;
  int fadedOccluders = 0;  // scenery drawn see-through between the camera and its focus
  int contactShadows = 0;  // discs under characters, drawn in one call
  int uiBatches = 0;
  int uiDrawCalls = 0;
  int drawCalls = 0;
  std::int64_t triangles = 0;
};

class DrawQueue {
 public:
  DrawQueue();
  ~DrawQueue();
  // `shadowDistance` <= 0 skips the shadow pass; `shadowTexels` is the map's resolution
  // across the shadow sphere.
  void Build(const RenderFrame& frame, float shadowDistance, int shadowTexels = 1024);
  void BuildUi(const UiDrawList* ui);

  const std::vector<glm::mat4>& instances() const { return _instances; }
  const std::vector<DrawBatch>& opaque() const { return _opaque; }
  const std::vector<DrawBatch>& transparent() const { return _transparent; }
  // Casters that stood still come first (moving false), then those that move.
  const std::vector<DrawBatch>& shadowCasters() const { return _shadow; }
  std::size_t stillShadowBatches() const { return _stillShadowBatches; }
  const std::vector<OutlinedItem>& outlined() const { return _outlined; }
  const std::vector<UiRun>& uiRuns() const { return _uiRuns; }
  std::uint32_t uiVertexCount() const { return _uiVertexCount; }
  // The bounding sphere the shadow map must cover (centre, radius), valid after Build.
  const glm::vec4& shadowSphere() const { return _shadowSphere; }
  // Where the map lies: kept while the sphere stays inside it.
  const ShadowCoverage& shadowCoverage() const { return _shadowCoverage; }

  RenderStats stats;

 private:
  struct SortEntry {
    std::uint64_t key;
    float depth;
    std::uint32_t item;
    unsigned lights = 0;  // point lights whose range reaches the item
  };
  void EmitBatches(const RenderFrame& frame, std::vector<SortEntry>& entries, std::vector<DrawBatch>& out);
  // The see-through twin of a material, kept per source material and refreshed on use.
  const Material* FadedTwin(const Material& source);
  // Fades the opaque pieces attached to this frame's faded occluders (same fade group).
  void FadeAttachedPieces(const RenderFrame& frame);

  // A piece that faded on its own this frame, and the box its attached pieces touch.
  struct FadeLeader {
    std::uint32_t group = 0;
    float radius = 0.0f;
    glm::vec3 centre{0.0f}, half{0.0f};
  };

  std::size_t _stillShadowBatches = 0;
  std::vector<SortEntry> _opaqueSort, _transparentSort, _shadowSort;
  std::vector<FadeLeader> _fadeLeaders;
  std::vector<glm::mat4> _instances;
  std::vector<DrawBatch> _opaque, _transparent, _shadow;
  std::vector<OutlinedItem> _outlined;
  std::vector<UiRun> _uiRuns;
  std::uint32_t _uiVertexCount = 0;
  glm::vec4 _shadowSphere{0.0f};
  ShadowCoverage _shadowCoverage;
  std::unordered_map<std::uint64_t, std::unique_ptr<Material>> _fadedTwins;
  std::vector<const Material*> _itemMaterial;  // per frame item: what it draws with
  std::vector<const Mesh*> _itemMesh;          // per frame item: the detail it draws at
};

// Scenery at least this large (bounding radius, metres) fades when it covers the camera's
// focus; smaller things hide little of the view, and characters stay solid.
inline constexpr float kOccluderMinRadius = 0.75f;
// Smaller still scenery fades too once it spans this share of the view's height (a crate
// or barrel right at the lens).
inline constexpr float kOccluderMinViewShare = 0.35f;
inline constexpr float kOccluderAlpha = 0.3f;
// Opaque items larger than this (bounding radius, metres) draw after the smaller ones.
inline constexpr float kLargeItemRadius = 5.0f;
// True when the item's box touches the segment from `from` to `to` widened by `radius`.
bool ItemCoversSegment(const DrawItem& item, const glm::vec3& from, const glm::vec3& to, float radius);
// True when the matrix squeezes every shape onto a line or a point (a part scaled to zero
// to hide it): its triangles have no area, so drawing it would only cost vertex work.
bool CollapsesToNothing(const glm::mat4& matrix);

}  // namespace df
