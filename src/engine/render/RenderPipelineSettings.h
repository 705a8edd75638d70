#pragma once
// One quality level's rendering choices, loaded as a data asset; the game keeps an array
// of these per scene and picks one by quality index.
#include <string>

namespace df {

struct RenderPipelineSettings {
  std::string name = "Default";
  float renderScale = 1.0f;     // 3D resolution relative to the window, 0.25..2
  bool shadows = true;
  int shadowResolution = 2048;  // shadow map texels across the shadowed part of the view
  float shadowDistance = 40.0f; // metres from the camera that receive shadows
  int msaaSampleCount = 1;      // 1, 2, 4 or 8
  bool softShadows = true;      // filtered shadow edges instead of hard texel steps
  int shadowUpdateInterval = 1; // frames between shadow map redraws, 1..4
  // Meshes of fine triangles (characters) shaded per vertex: the same look where a
  // triangle covers a pixel or two, at a fraction of the fragment work.
  bool vertexLitFineMeshes = false;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("renderScale", renderScale);
    v("shadows", shadows);
    v("shadowResolution", shadowResolution);
    v("shadowDistance", shadowDistance);
    v("msaaSampleCount", msaaSampleCount);
    v("softShadows", softShadows);
    v("shadowUpdateInterval", shadowUpdateInterval);
    v("vertexLitFineMeshes", vertexLitFineMeshes);
  }

  // Values out of range would make a zero-sized target or a sample count the driver
  // rejects; bring them back into range instead.
  RenderPipelineSettings Sanitized() const;
  // The same choices within what a CPU rasteriser on a couple of cores draws at 60 frames
  // per second: fill rate is all it has, and multisampling multiplies the fill.
  RenderPipelineSettings ForSoftwareRasteriser() const;
  // A CPU rasteriser draws at this share of the pipeline's own scale, at most the cap: the
  // presets keep their steps, so stepping down from medium still saves frame time.
  static constexpr float kSoftwareRenderScaleShare = 0.5f;
  static constexpr float kSoftwareMaxRenderScale = 0.5f;
  static constexpr float kMinRenderScale = 0.25f;
  static constexpr int kSoftwareMaxShadowResolution = 512;
  static constexpr int kSoftwareMinShadowUpdateInterval = 2;
};

// True for the GL_RENDERER strings of the CPU rasterisers Mesa and others ship.
bool IsSoftwareRasteriser(const std::string& glRenderer);

}  // namespace df
