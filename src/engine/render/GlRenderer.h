#pragma once
// OpenGL 3.3 core / ES 3.0 renderer. Needs the window's context current on this thread,
// and must be destroyed before the window that owns the context.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace df {

class Window;

class GlRenderer final : public Renderer {
 public:
  static std::unique_ptr<GlRenderer> Create(Window& window, std::string& error);
  ~GlRenderer() override;

  ScreenshotResult SaveScreenshot(const std::string& path) override;
  bool ReadPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) override;
  bool headless() const override { return false; }
  // "OpenGL ES 3.2 Mesa ..." or similar, for logs.
  const std::string& glVersion() const { return _glVersion; }
  // Waits for the GPU; benchmarks use it to time whole frames.
  void Finish();

 protected:
  void Draw(const RenderFrame& frame) override;
  glm::ivec2 QueryOutputSize() const override;

 private:
  struct Program {
    unsigned id = 0;
    std::unordered_map<std::string, int> uniforms;
    int U(const char* name);
  };
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::uint64_t revision = 0;
    std::uint64_t lastUsed = 0;
  };
  struct GpuTexture {
    unsigned id = 0;
    std::uint64_t revision = 0;
    std::uint64_t lastUsed = 0;
    int levels = 1;
    int appliedMipLimit = -1;
    int width = 0, height = 0;
  };
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };

  explicit GlRenderer(Window& window) : _window(window) {}
  bool Init(std::string& error);
  bool Build(Program& p, const char* vs, const char* fs, std::string& error);
  GpuMesh& MeshFor(const Mesh& mesh);
  unsigned TextureFor(const Texture* tex, unsigned fallback);
  unsigned UiTextureFor(const UiImage* image);
  void EnsureTarget(Target& t, int w, int h, int samples, bool depth);
  void ReleaseTarget(Target& t);
  void EnsureShadowMap(int size);
  void BindInstances(std::uint32_t firstInstance);
  void Evict();

  void DrawFrame(const RenderFrame& frame);
  void ShadowPass(const RenderFrame& frame, glm::mat4& lightViewProj);
  void ScenePass(const RenderFrame& frame, const glm::mat4& lightViewProj, bool shadows);
  void DrawParticles(const RenderFrame& frame, const glm::mat4& viewProj);
  void DrawOutlines(const RenderFrame& frame, const glm::mat4& viewProj, glm::ivec2 size);
  void DrawLines(const RenderFrame& frame, const glm::mat4& viewProj);
  void DrawUi(const RenderFrame& frame);

  Window& _window;
  std::string _glVersion;
  bool _gles = false;
  Program _lit, _shadow, _outline, _particle, _line, _ui;
  unsigned _instanceVbo = 0;
  std::size_t _instanceCapacity = 0;
  unsigned _dynVao = 0, _dynVbo = 0;  // particles, lines and the interface share it
  std::size_t _dynCapacity = 0;
  unsigned _white = 0, _softDot = 0;
  unsigned _shadowFbo = 0, _shadowTex = 0;
  int _shadowSize = 0;
  int _shadowSoft = -1;  // filter applied to the shadow map, -1 before the first pass
  Target _scene, _resolve;
  std::unordered_map<std::uint64_t, GpuMesh> _meshes;
  std::unordered_map<std::uint64_t, GpuTexture> _textures;
  std::unordered_map<const UiImage*, GpuTexture> _uiTextures;
  std::vector<float> _scratch;  // dynamic vertex data, reused
  std::vector<UiVertex> _uiScratch;
};

}  // namespace df
