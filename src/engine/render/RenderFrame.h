#pragma once
// Everything one frame draws, gathered by the render system (or a test) and handed to a
// renderer. The vectors are reused frame to frame so gathering does not allocate.
#include <cstdint>
#include <vector>
#include <glm/glm.hpp>

#include "engine/render/CameraView.h"
#include "engine/render/RenderEnvironment.h"

namespace df {

class Mesh;
class Material;
class ParticleEmitter;
class DebugLines;
class Texture;
struct UiDrawList;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 matrix{1.0f};  // local to world
  int outline = -1;        // index into RenderFrame::outlines, or -1
  bool castShadows = true;
  // Drawn at the same matrix with the same mesh for kStillFrames frames: its shadow goes
  // into the map that is kept while only moving things move.
  bool still = false;
  // Pieces of one object (a building's body, windows and sign) share a group, so what is
  // attached to a faded piece fades with it; 0 is no group.
  std::uint32_t fadeGroup = 0;
};

// Frames a renderer must stay put before it counts as still scenery.
inline constexpr std::uint64_t kStillFrames = 30;

struct OutlineStyle {
  glm::vec4 color{1.0f, 0.55f, 0.1f, 1.0f};
  float width = 3.0f;  // pixels
};

struct ParticleDraw {
  const ParticleEmitter* emitter = nullptr;
  const Texture* texture = nullptr;  // nullptr = the built-in soft dot
};

struct PointLight {
  glm::vec3 position{0.0f};
  glm::vec4 color{1.0f};  // intensity already applied
  float range = 10.0f;
};

// The lit shader takes this many point lights; the render system keeps the nearest.
inline constexpr std::size_t kMaxPointLights = 4;

struct ContactShadowDraw {
  glm::vec3 position{0.0f};  // centre of the disc, on the ground
  float radius = 0.45f;
  float strength = 0.55f;
};

struct RenderFrame {
  CameraView camera;
  RenderEnvironment environment;
  SunLight sun;
  std::vector<PointLight> pointLights;
  std::vector<DrawItem> items;
  std::vector<OutlineStyle> outlines;
  std::vector<ParticleDraw> particles;
  std::vector<ContactShadowDraw> contactShadows;
  const DebugLines* lines = nullptr;
  const UiDrawList* ui = nullptr;
  bool drawScene = true;  // false draws only the clear colour and the interface

  void Clear() {
    items.clear();
    pointLights.clear();
    outlines.clear();
    particles.clear();
    contactShadows.clear();
    lines = nullptr;
    ui = nullptr;
    drawScene = true;
  }
};

}  // namespace df
