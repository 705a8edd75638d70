#pragma once
// The renderer interface. The GL renderer draws; the headless twin runs the same sorting,
// batching, culling and camera math and draws nothing, so counts agree in tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <glm/glm.hpp>

#include "engine/render/DrawQueue.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderPipelineSettings.h"

namespace df {

class Window;

struct ScreenshotResult {
  bool ok = false;
  std::string message;  // one line naming the file and the reason when !ok
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Draws the frame into the window's back buffer: shadows, opaque, transparent,
  // particles, outlines, debug lines, then the interface list last.
  void Render(const RenderFrame& frame);

  // Writes what the window shows as a PNG. Call after Render() and before the window's
  // SwapBuffers(): the back buffer is what gets read.
  virtual ScreenshotResult SaveScreenshot(const std::string& path) = 0;
  // RGBA8 rows from the bottom up; false when there is no image (headless).
  virtual bool ReadPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) = 0;
  virtual bool headless() const = 0;

  void SetPipeline(const RenderPipelineSettings& settings) {
    _pipeline = softwareRasteriser() ? settings.ForSoftwareRasteriser() : settings.Sanitized();
  }
  // Every pixel is shaded on the CPU: quality choices start low and pipelines are capped.
  virtual bool softwareRasteriser() const { return false; }
  const RenderPipelineSettings& pipeline() const { return _pipeline; }
  // Top mip levels skipped for every texture (0 = full resolution).
  void SetTextureMipLimit(int limit) { _mipLimit = limit < 0 ? 0 : limit; }
  int textureMipLimit() const { return _mipLimit; }

  const RenderStats& stats() const { return _queue.stats; }
  const DrawQueue& queue() const { return _queue; }
  // Which shadow maps the last Render() redrew.
  ShadowDraws lastShadowDraws() const { return _shadowsOn ? _shadowDraws : ShadowDraws{}; }
  glm::ivec2 outputSize() const { return _outputSize; }  // as of the last Render()
  glm::ivec2 currentOutputSize() const { return QueryOutputSize(); }
  // The 3D resolution after the pipeline's render scale.
  glm::ivec2 sceneSize() const;
  std::uint64_t frameCount() const { return _frames; }
  // Wall time the last Render() spent on this thread: sorting, batching and GL submission,
  // not the rasteriser's own work, which the swap or a finish waits for.
  double lastRenderSeconds() const { return _lastRenderSeconds; }

 protected:
  virtual void Draw(const RenderFrame& frame) = 0;
  virtual glm::ivec2 QueryOutputSize() const = 0;
  // Draw calls the backend issues for the queue as built; both backends count alike.
  void CountDrawCalls(const RenderFrame& frame);

  DrawQueue _queue;
  ShadowMapPlan _shadowPlan;
  ShadowDraws _shadowDraws;  // this frame's, when _shadowsOn
  bool _shadowsOn = false;   // this frame's lit surfaces read the shadow map
  RenderPipelineSettings _pipeline;
  int _mipLimit = 0;
  glm::ivec2 _outputSize{0};
  std::uint64_t _frames = 0;
  double _lastRenderSeconds = 0.0;
};

class HeadlessRenderer final : public Renderer {
 public:
  explicit HeadlessRenderer(glm::ivec2 size = {1280, 720}) : _size(size) {}
  ScreenshotResult SaveScreenshot(const std::string& path) override;
  bool ReadPixels(int, int, int, int, std::vector<std::uint8_t>&) override { return false; }
  bool headless() const override { return true; }
  void Resize(glm::ivec2 size) { _size = size; }

 protected:
  void Draw(const RenderFrame&) override {}
  glm::ivec2 QueryOutputSize() const override { return _size; }

 private:
  glm::ivec2 _size;
};

struct RendererCreateResult {
  std::unique_ptr<Renderer> renderer;
  std::string message;  // why the GL renderer could not start, when it is null
};

// The GL renderer for a window with a context, the headless twin for one without.
RendererCreateResult CreateRenderer(Window& window);

}  // namespace df
