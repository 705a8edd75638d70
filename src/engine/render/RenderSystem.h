#pragma once
// Plugs rendering into the frame: particles advance after the late-frame callbacks, and in
// the render phase the enabled renderers, lights, particles and outlines of the shown
// objects are gathered into one frame and drawn, the interface list last.
#include "engine/core/EngineSystem.h"
#include "engine/render/DebugLines.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace df {

class Engine;
class Renderer;
class Window;
class Camera;
class MeshRenderer;
struct UiDrawList;

class RenderSystem final : public EngineSystem {
 public:
  // Registers itself with the engine and RenderSettings as a service. With a window, each
  // drawn frame is also shown (buffers swapped) at the end of the render phase.
  RenderSystem(Engine& engine, Renderer& renderer, Window* window = nullptr);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void BeginFrame() override;
  void LateUpdate(float dt) override;
  void Present() override;

  // The interface toolkit's list for this and later frames; nullptr draws none.
  void SetUiDrawList(const UiDrawList* ui) { _ui = ui; }
  // Off, the render phase gathers and sorts nothing: for a headless game nobody looks at the
  // frames, and the headless renderer's work would only cost time. Tests of the render path
  // leave it on (the default) or call Gather() themselves.
  void SetPrepareFrames(bool prepare) { _prepareFrames = prepare; }
  bool prepareFrames() const { return _prepareFrames; }
  DebugLines& debugLines() { return _lines; }
  RenderSettings& settings() { return _settings; }
  Renderer& renderer() { return _renderer; }

  // Writes the next drawn frame to a PNG, read back before it is shown; the result is in
  // screenshotResult() after that frame. Headless runs report that there is no image.
  void RequestScreenshot(std::string path);
  bool screenshotPending() const { return !_screenshotPath.empty(); }
  const ScreenshotResult& screenshotResult() const { return _screenshotResult; }

  // Fills the frame from the object tree; Present() calls it, tests may too.
  void Gather();
  const RenderFrame& frame() const { return _frame; }
  // The camera that drew the last frame, or nullptr.
  Camera* lastCamera() const { return _camera; }

 private:
  Engine& _engine;
  Renderer& _renderer;
  Window* _window;
  std::string _screenshotPath;
  ScreenshotResult _screenshotResult;
  RenderSettings _settings;
  RenderFrame _frame;
  DebugLines _lines;
  const UiDrawList* _ui = nullptr;
  Camera* _camera = nullptr;
  std::vector<MeshRenderer*> _scratchRenderers;
  std::uint64_t _gatherCount = 0;
  bool _prepareFrames = true;
};

}  // namespace df
