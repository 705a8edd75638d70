#pragma once
// The scene-wide rendering state game code sets: ambient light, fog, the sun, the colour
// grade, the pipeline chosen for the scene and quality, and the texture mip limit. Registered as an
// engine service by the render system; game code reaches it with RenderSettings::Current().
#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/ColorGrade.h"
#include "engine/render/RenderPipelineSettings.h"

namespace df {

class Light;

class RenderSettings {
 public:
  Color ambientLight{0.35f, 0.38f, 0.45f, 1.0f};
  bool fog = true;
  Color fogColor{0.62f, 0.70f, 0.80f, 1.0f};
  float fogStartDistance = 20.0f;
  float fogEndDistance = 150.0f;
  // How the lit picture is graded for the display; the identity grade by default.
  ColorGrade colorGrade;
  // The sun; when empty, the first enabled directional light is used.
  Ref<Light> sun;

  void SetPipeline(const RenderPipelineSettings& p) { _pipeline = p.Sanitized(); }
  const RenderPipelineSettings& pipeline() const { return _pipeline; }
  // Top mip levels skipped for every texture: 2 - quality gives 2, 1, 0.
  void SetTextureMipLimit(int limit) { _mipLimit = limit < 0 ? 0 : limit; }
  int textureMipLimit() const { return _mipLimit; }

  // The service of the running engine, or nullptr when no render system is up.
  static RenderSettings* Current();
  // Pixels cameras project to: the renderer's output, 1280 x 720 before the first frame
  // or without a render system.
  static glm::ivec2 ScreenSize();
  glm::ivec2 screenSize{1280, 720};

 private:
  RenderPipelineSettings _pipeline;
  int _mipLimit = 0;
};

}  // namespace df
