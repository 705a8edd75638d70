#include "engine/render/RenderPipelineSettings.h"

#include <algorithm>

namespace df {

RenderPipelineSettings RenderPipelineSettings::Sanitized() const {
  RenderPipelineSettings s = *this;
  if (!(s.renderScale > 0.0f)) s.renderScale = 1.0f;
  s.renderScale = std::clamp(s.renderScale, 0.25f, 2.0f);
  s.shadowResolution = std::clamp(s.shadowResolution, 256, 4096);
  if (!(s.shadowDistance > 1.0f)) s.shadowDistance = 1.0f;
  int samples = 1;
  while (samples * 2 <= std::min(s.msaaSampleCount, 8)) samples *= 2;
  s.msaaSampleCount = samples;
  return s;
}

}  // namespace df
