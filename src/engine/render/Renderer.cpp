/*
 * Holds the part of a frame that both backends share. Render takes the output size, builds the
 * draw queue, settles which shadow maps to redraw, counts the draw calls and only then calls the
 * backend's Draw. CreateRenderer picks the backend by whether the window has GL.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"

namespace df {

// Rounds to the nearest pixel and never goes below 1: 1280 x 720 at scale 0.5 gives 640 x 360, and
// a zero-sized output gives 1 x 1.
glm::ivec2 Renderer::sceneSize() const {
  return {std::max(1, int(std::lround(_outputSize.x * _pipeline.renderScale))),
          std::max(1, int(std::lround(_outputSize.y * _pipeline.renderScale)))};
}

void Renderer::Render(const RenderFrame& frame) {
  const auto start = std::chrono::steady_clock::now();
  _outputSize = QueryOutputSize();
  // A shadow distance of 0 is how the queue is told that the pipeline has shadows off.
  _queue.Build(frame, _pipeline.shadows ? _pipeline.shadowDistance : 0.0f, _pipeline.shadowResolution);
  _queue.BuildUi(frame.ui);
  _shadowsOn = frame.drawScene && !_queue.shadowCasters().empty();
  _shadowDraws = _shadowsOn ? _shadowPlan.Plan(_queue, _queue.shadowCoverage(), _pipeline.shadowUpdateInterval, _frames)
                            : ShadowDraws{};
  CountDrawCalls(frame);
  Draw(frame);
  ++_frames;
  _lastRenderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Renderer::CountDrawCalls(const RenderFrame& frame) {
  RenderStats& s = _queue.stats;
  // Only the maps redrawn this frame issue draws; a kept one issues none.
  const int still = int(_queue.stillShadowBatches());
  // With 10 caster batches, 3 of them still, a frame that redraws only the moving map counts 7,
  // and one that redraws both counts 10.
  s.shadowBatches = (_shadowDraws.still ? still : 0) +
                    (_shadowDraws.moving ? int(_queue.shadowCasters().size()) - still : 0);
  int calls = s.opaqueBatches + s.transparentBatches + s.shadowBatches;
  calls += s.outlineItems * 2;  // stencil mask, then the widened shell
  calls += s.particleSystems;
  calls += s.contactShadows > 0 ? 1 : 0;
  calls += frame.drawScene && frame.camera.skyGradient && frame.environment.fog ? 1 : 0;  // the sky
  calls += s.lineCount > 0 ? 1 : 0;
  s.uiDrawCalls = int(_queue.uiRuns().size());
  calls += s.uiDrawCalls;
  s.drawCalls = calls;
}

ScreenshotResult HeadlessRenderer::SaveScreenshot(const std::string& path) {
  return {false, path + ": no screenshot in headless mode (there is no image); run with a window or the "
                        "off-screen driver"};
}

RendererCreateResult CreateRenderer(Window& window) {
  if (!window.hasGl()) return {std::make_unique<HeadlessRenderer>(window.drawableSize()), {}};
  std::string why;
  auto gl = GlRenderer::Create(window, why);
  if (!gl) return {nullptr, why};
  return {std::move(gl), {}};
}

}  // namespace df
