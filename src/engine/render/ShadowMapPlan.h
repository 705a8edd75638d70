#pragma once
// Where the sun's shadow map lies and when it is redrawn. Both backends run this, so the
// headless twin counts the same shadow draws as the GL renderer issues.
//
// The map covers a square a quarter wider than the shadow sphere around the view, and
// keeps its place while the sphere stays inside: walking and turning a little move no
// texel, so still scenery need not be redrawn. Still casters are drawn into a map of
// their own when the place or the still set changes; each frame that something moved,
// that map is copied into the one the scene reads and the moving casters (characters,
// flying props) are drawn over it, which costs their few texels rather than the level's.
#include <cstdint>
#include <glm/glm.hpp>

namespace df {

class DrawQueue;
struct RenderPipelineSettings;

struct ShadowCoverage {
  // The map spans this many times the shadow sphere's diameter, at the same texel size.
  static constexpr float kMargin = 1.25f;

  bool valid = false;
  glm::mat4 view{1.0f};      // world to light space (a rotation)
  glm::vec3 centre{0.0f};    // of the covered box, in light space
  float halfSize = 0.0f;     // of the covered square, metres
  int mapSize = 0;           // texels across
  std::uint64_t revision = 0;  // bumped each time the place changes

  // Keeps the place while `sphere` (world centre, radius) lies inside it under the same
  // light and map resolution (`texels` across the sphere's diameter); otherwise centres
  // it on the sphere. True when the place changed.
  bool Update(const glm::vec3& sunDirection, const glm::vec4& sphere, int texels);
  // Orthographic light matrix of the covered box: a little deeper towards the sun, so tall
  // casters beside the view still shade it.
  glm::mat4 LightViewProj() const;
  // World-space sphere around the covered square: what may cast into the map.
  glm::vec4 CasterSphere() const;
  // Map texels across the shadow sphere's diameter mapped to the whole map's.
  static int MapSizeFor(int texels);
};

// What the shadow pass draws this frame.
struct ShadowDraws {
  bool still = false;   // redraw the still casters' map
  bool moving = false;  // copy it into the scene's map and draw the moving casters over it
};

class ShadowMapPlan {
 public:
  // `interval`: frames a changed set of moving casters may wait for its redraw (1 = at once).
  ShadowDraws Plan(const DrawQueue& queue, const ShadowCoverage& coverage, int interval, std::uint64_t frame);
  // The maps were lost (recreated or not drawn): the next plan redraws both.
  void Invalidate() { _valid = false; }

 private:
  bool _valid = false;
  std::uint64_t _coverageRevision = 0;
  std::uint64_t _stillSignature = 0;
  std::uint64_t _movingSignature = 0;
  std::uint64_t _movingDrawnAt = 0;
};

}  // namespace df
