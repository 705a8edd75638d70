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

class Mesh;
class Window;

class GlRenderer final : public Renderer {
 public:
  static std::unique_ptr<GlRenderer> Create(Window& window, std::string& error);
  ~GlRenderer() override;

  ScreenshotResult SaveScreenshot(const std::string& path) override;
  bool ReadPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) override;
  bool headless() const override { return false; }
  bool softwareRasteriser() const override { return _software; }
  // GL_RENDERER, such as "llvmpipe (LLVM 15.0.6, 256 bits)".
  const std::string& glRendererName() const { return _glRenderer; }
  // "OpenGL ES 3.2 Mesa ..." or similar, for logs.
  const std::string& glVersion() const { return _glVersion; }
  // Waits for the GPU; benchmarks use it to time whole frames.
  void Finish();
  // Mean area of the mesh's triangles in its own units. Drawn under kFineTriangleArea square
  // metres (the characters' parts), a mesh is shaded per vertex when the pipeline's
  // vertexLitFineMeshes asks.
  static float MeanTriangleArea(const Mesh& mesh);
  static constexpr float kFineTriangleArea = 0.02f;
  // Draws shaded per vertex in the last frame.
  int vertexLitDraws() const { return _vertexLitDraws; }

 protected:
  void Draw(const RenderFrame& frame) override;
  glm::ivec2 QueryOutputSize() const override;

 private:
  struct Program {
    unsigned id = 0;
    std::unordered_map<std::string, int> uniforms;
    std::uint64_t frameUniformsAt = ~0ull;  // frame whose shared uniforms it holds
    unsigned pointLights = ~0u;             // the frame's point lights its uniforms hold, a bit each
    int U(const char* name);
  };
  // What a lit shader variant is compiled for; see the lit shaders.
  struct LitKey {
    bool baseMap = false, unlit = false, shadows = false, fog = false, perVertex = false;
    int points = 0;
    unsigned Packed() const {
      return unsigned(baseMap) | unsigned(unlit) << 1 | unsigned(shadows) << 2 | unsigned(fog) << 3 |
             unsigned(perVertex) << 4 | unsigned(points) << 5;
    }
  };
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    float meanTriangleArea = 0.0f;  // see MeanTriangleArea()
    std::uint64_t revision = 0;
    std::uint64_t lastUsed = 0;
  };
  struct GpuTexture {
    unsigned id = 0;
    std::uint64_t revision = 0;
    std::uint64_t lastUsed = 0;
    int levels = 1;
    int appliedMipLimit = -1;
    bool srgb = false;
    int width = 0, height = 0;
  };
  // Vertex data written every frame. Each frame writes its own copy, and each use within a
  // frame its own buffer, so no write lands in a buffer a queued draw still reads: the
  // driver would wait for the rasteriser there, and a software one is slow to finish.
  struct StreamBuffer {
    static constexpr int kFrames = 3;
    unsigned vbo[kFrames] = {};
    std::size_t capacity[kFrames] = {};
  };
  // Single-sampled targets keep their colour in a texture (the upscale samples it), in the
  // window's byte order where the context has it; multisampled ones in a renderbuffer.
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool colorTexture = false;
  };

  explicit GlRenderer(Window& window) : _window(window) {}
  bool Init(std::string& error);
  bool Build(Program& p, const std::string& vs, const std::string& fs, std::string& error,
             const std::string& defines = {});
  // Compiled on first use; null (with the reason) when the driver refuses it.
  Program* LitVariant(const LitKey& key, std::string& error);
  void SetLitFrameUniforms(Program& p, const RenderFrame& frame, const glm::mat4& lightViewProj);
  void SetPointLightUniforms(Program& p, const RenderFrame& frame, unsigned lights);
  // True when the batch's triangles, as its instances scale them, are under kFineTriangleArea.
  bool FineOnScreen(const DrawBatch& b, const GpuMesh& g) const;
  void SetGradeUniforms(Program& p, const ColorGrade& grade);
  void SetFogUniforms(Program& p, const RenderEnvironment& env);
  GpuMesh& MeshFor(const Mesh& mesh);
  // Colour maps are sRGB and decode to linear light as they are sampled; `srgb` false
  // keeps the stored values (particle sprites, blended in display space).
  unsigned TextureFor(const Texture* tex, unsigned fallback, bool srgb = true);
  unsigned UiTextureFor(const UiImage* image);
  void EnsureTarget(Target& t, int w, int h, int samples, bool depth);
  // Attaches the colour texture of a single-sampled target; false if the framebuffer is
  // incomplete with it.
  bool AttachColorTexture(Target& t, bool bgra);
  // Draws a single-sampled colour texture over the whole window, filtered.
  void UpscaleToWindow(unsigned sceneTexture);
  void ReleaseTarget(Target& t);
  // The still casters' map and the one the scene reads, both `size` texels square.
  void EnsureShadowMaps(int size);
  void DrawShadowCasters(std::size_t first, std::size_t last);
  void BindInstances(std::uint32_t firstInstance);
  // Binds this frame's copy to GL_ARRAY_BUFFER and fills it; grows only, never per frame.
  void StreamUpload(StreamBuffer& s, const void* data, std::size_t bytes);
  void Evict();

  void DrawFrame(const RenderFrame& frame);
  void ShadowPass(glm::mat4& lightViewProj);
  void ScenePass(const RenderFrame& frame, const glm::mat4& lightViewProj, bool shadows);
  void DrawSky(const RenderFrame& frame);
  void SetParticleFrameUniforms(const RenderFrame& frame, const glm::mat4& viewProj);
  void DrawContactShadows(const RenderFrame& frame, const glm::mat4& viewProj);
  void DrawParticles(const RenderFrame& frame, const glm::mat4& viewProj);
  void DrawOutlines(const RenderFrame& frame, const glm::mat4& viewProj, glm::ivec2 size);
  void DrawLines(const RenderFrame& frame, const glm::mat4& viewProj);
  void DrawUi(const RenderFrame& frame);

  Window& _window;
  std::string _glVersion;
  std::string _glRenderer;
  bool _software = false;
  bool _gles = false;
  std::unordered_map<unsigned, Program> _litVariants;
  Program _sky, _shadow, _outline, _particle, _line, _ui, _upscale;
  unsigned _upscaleVao = 0;   // attribute-less: the strip's corners come from gl_VertexID
  bool _bgraTargets = false;  // scene colour stored B, G, R, A, as the window stores it
  StreamBuffer _instances, _particleVerts, _lineVerts, _uiVerts, _shadowDiscVerts;
  unsigned _dynVao = 0;  // particles, lines and the interface share it, each with its buffer
  unsigned _white = 0, _softDot = 0;
  // The scene reads one map while the other is drawn, so no frame waits for the
  // rasteriser to finish a map before its lit pass; each keeps the light matrix it was
  // drawn with.
  unsigned _shadowFbo[2] = {}, _shadowTex[2] = {};
  glm::mat4 _shadowLightViewProj[2]{glm::mat4(1.0f), glm::mat4(1.0f)};
  int _shadowRead = 0;     // the map the next frame reads
  int _shadowReadNow = 0;  // the map this frame's scene reads
  unsigned _stillShadowFbo = 0, _stillShadowTex = 0;  // still casters only
  int _shadowSize = 0;
  int _shadowSoft[2] = {-1, -1};  // filter applied to each map, -1 before its first pass
  Target _scene, _resolve;
  std::unordered_map<std::uint64_t, GpuMesh> _meshes;
  std::unordered_map<std::uint64_t, GpuTexture> _textures;
  std::unordered_map<const UiImage*, GpuTexture> _uiTextures;
  std::vector<float> _scratch;  // dynamic vertex data, reused
  std::vector<UiVertex> _uiScratch;
  std::vector<glm::mat4> _instanceScratch;
  int _vertexLitDraws = 0;
};

}  // namespace df
