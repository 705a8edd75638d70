#include "engine/render/RenderPipelineSettings.h"

#include <algorithm>

namespace df {

RenderPipelineSettings RenderPipelineSettings::Sanitized() const {
  RenderPipelineSettings s = *this;
  if (!(s.renderScale > 0.0f)) s.renderScale = 1.0f;
  s.renderScale = std::clamp(s.renderScale, kMinRenderScale, 2.0f);
  s.shadowResolution = std::clamp(s.shadowResolution, 256, 4096);
  if (!(s.shadowDistance > 1.0f)) s.shadowDistance = 1.0f;
  s.shadowUpdateInterval = std::clamp(s.shadowUpdateInterval, 1, 4);
  int samples = 1;
  while (samples * 2 <= std::min(s.msaaSampleCount, 8)) samples *= 2;
  s.msaaSampleCount = samples;
  return s;
}

RenderPipelineSettings RenderPipelineSettings::ForSoftwareRasteriser() const {
  RenderPipelineSettings s = Sanitized();
  s.renderScale = std::clamp(s.renderScale * kSoftwareRenderScaleShare, kMinRenderScale, kSoftwareMaxRenderScale);
  s.msaaSampleCount = 1;
  // Every caster fills the shadow map texel by texel; a quarter of the texels keeps the
  // soft edges (filtered compare) and costs a third of the frame less on big levels.
  s.shadowResolution = std::min(s.shadowResolution, kSoftwareMaxShadowResolution);
  // Still scenery's shadows are kept; moving casters' are redrawn over them every second
  // frame, trailing by a frame, which halves that pass.
  s.shadowUpdateInterval = std::max(s.shadowUpdateInterval, kSoftwareMinShadowUpdateInterval);
  // A triangle of a pixel or two still costs its rasteriser a whole block of fragments.
  s.vertexLitFineMeshes = true;
  return s;
}

bool IsSoftwareRasteriser(const std::string& glRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "swrast"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace df
