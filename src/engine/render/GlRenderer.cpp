/*
 * Draws a RenderFrame through OpenGL and keeps the GPU copies of meshes, textures, interface
 * images and render targets it needs. DrawFrame uploads the instance matrices, draws the shadow
 * map, renders the scene offscreen, copies or stretches it into the window and lays the interface
 * on top. Batches, outlined items and interface runs come from _queue, which must already be built
 * for the same frame. GPU copies are made on first use, renewed when their source's revision
 * changes and dropped after long disuse. The passes share _dynVao, _scratch and the GL state, so
 * each one restores what the next relies on.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <stb_image_write.h>

#include "engine/render/DebugLines.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/Window.h"

namespace df {

namespace {

// Evict looks at the caches once in 120 frames, so an entry goes between 601 and 720 frames after
// its last use.
constexpr std::uint64_t kEvictAfterFrames = 600;

// Returns the shader's name, or 0 with the stage and the driver's log in error. A failed shader is
// deleted here; a good one belongs to the caller. A log longer than the buffer is cut off.
unsigned Compile(GLenum type, const std::string& src, std::string& error) {
  unsigned s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// No transpose: glm stores matrices column by column, as GL reads them.
void SetMat4(int loc, const glm::mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace

// Looks a uniform up once and remembers its location. A name the program lacks gives -1, which is
// remembered too and which glUniform calls silently ignore, so callers can set the same uniforms
// on any lit variant. The locations belong to the current link of id; linking another program into
// the same object would leave them stale.
int GlRenderer::Program::U(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  int loc = glGetUniformLocation(id, name);
  uniforms.emplace(name, loc);
  return loc;
}

// The constructor only makes the object; Init does the work that can fail and fills error. After a
// failed Init the unique_ptr destroys the half-started renderer, so the destructor has to cope
// with objects that were never created.
std::unique_ptr<GlRenderer> GlRenderer::Create(Window& window, std::string& error) {
  if (!window.hasGl()) {
    error = "the window has no OpenGL context";
    return nullptr;
  }
  std::unique_ptr<GlRenderer> r(new GlRenderer(window));
  if (!r->Init(error)) return nullptr;
  return r;
}

// Compiles and links one program. Both stages get the same prefix and defines, so the switches
// LitVariant passes agree between vertex and fragment code. After a compile failure p.id is
// untouched; after a link failure it still names the unusable program, which LitVariant deletes
// itself and the destructor deletes for the fixed programs.
bool GlRenderer::Build(Program& p, const std::string& vs, const std::string& fs, std::string& error,
                       const std::string& defines) {
  std::string prefix = glsl::Prefix(_gles) + defines;
  unsigned v = Compile(GL_VERTEX_SHADER, prefix + vs, error);
  if (!v) return false;
  unsigned f = Compile(GL_FRAGMENT_SHADER, prefix + fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // Deleting an attached shader only marks it: GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  int ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    return false;
  }
  return true;
}

bool GlRenderer::Init(std::string& error) {
  // Lives until Init returns, so it spans the shader compiles as well. Outside sanitizer builds
  // the type is empty and the variable does nothing.
  [[maybe_unused]] DriverAllocations quiet;
  // Either sign of an ES context is enough. The flag picks the shader prefix, the minimum version
  // below and the BGRA texture format.
  _gles = _window.gles() || !epoxy_is_desktop_gl();
  const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  _glVersion = ver ? ver : "unknown";
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  _glRenderer = rendererName ? rendererName : "unknown";
  _software = IsSoftwareRasteriser(_glRenderer);
  // epoxy returns ten times the major version plus the minor one, so 3.3 arrives as 33 and ES 3.0
  // as 30, despite the variable's name.
  int major = epoxy_gl_version();
  if (major < (_gles ? 30 : 33)) {
    error = "OpenGL " + std::string(_gles ? "ES 3.0" : "3.3") + " or newer is needed, found " + _glVersion;
    return false;
  }
  // The plainest lit variant proves the lit shaders compile here; the rest follow on use.
  if (!LitVariant(LitKey{}, error) ||
      !Build(_sky, glsl::kSkyVertex, std::string(glsl::kGrade) + glsl::kSkyFragment, error) ||
      !Build(_shadow, glsl::kShadowVertex, glsl::kShadowFragment, error) ||
      !Build(_outline, glsl::kOutlineVertex, glsl::kFlatFragment, error) ||
      !Build(_particle, std::string(glsl::kGrade) + glsl::kParticleVertex, glsl::kParticleFragment, error) ||
      !Build(_line, glsl::kLineVertex, glsl::kLineFragment, error) ||
      !Build(_ui, glsl::kUiVertex, glsl::kUiFragment, error) ||
      !Build(_upscale, glsl::kUpscaleVertex, glsl::kUpscaleFragment, error))
    return false;
  // The upscale draws without vertex attributes, but a core profile context still refuses to draw
  // with no vertex array bound. It has its own because _dynVao keeps attributes enabled from other
  // passes.
  glGenVertexArrays(1, &_upscaleVao);
  // Desktop GL starts out trying BGRA, ES only with the extension. EnsureTarget turns this off for
  // good if the driver cannot draw into such a texture.
  _bgraTargets = !_gles || epoxy_has_gl_extension("GL_EXT_texture_format_BGRA8888");

  // Each stream has kFrames buffers used in turn, so new data is not written into a buffer the GPU
  // may still be reading for the previous frame.
  for (StreamBuffer* sb : {&_instances, &_particleVerts, &_lineVerts, &_uiVerts, &_shadowDiscVerts})
    glGenBuffers(StreamBuffer::kFrames, sb->vbo);
  // Shared by discs, particles, lines and interface, and by the sky, which disables its
  // attributes. It remembers what the last of them enabled, so each pass has to set or disable the
  // attributes it cares about.
  glGenVertexArrays(1, &_dynVao);

  // Uploads a built-in texture with a single level. The filters must not ask for mipmaps, since a
  // texture without them would then be incomplete and sample as black.
  auto makeTex = [](const Texture& t, bool clamp) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
  };
  // White multiplies to no change, so it stands in wherever a material or interface batch has no
  // usable image. The dot is clamped so that filtering at its rim does not pull in texels from the
  // opposite side.
  _white = makeTex(Texture::Solid(glm::vec4(1.0f), 1), false);
  _softDot = makeTex(Texture::SoftDot(64), true);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The object creation above is not checked call by call; an error it raised surfaces here.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(err) + " while starting the renderer";
    return false;
  }
  return true;
}

// The window's context must still be current, since GL deletes act on whichever context is. This
// also runs after a failed Init; names that are still 0 are skipped or ignored by GL, and lit
// variants the driver refused have id 0.
GlRenderer::~GlRenderer() {
  for (auto& [id, m] : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : _textures) glDeleteTextures(1, &t.id);
  for (auto& [id, t] : _uiTextures) glDeleteTextures(1, &t.id);
  for (Program* p : {&_sky, &_shadow, &_outline, &_particle, &_line, &_ui, &_upscale})
    if (p->id) glDeleteProgram(p->id);
  for (auto& [key, p] : _litVariants)
    if (p.id) glDeleteProgram(p.id);
  for (StreamBuffer* sb : {&_instances, &_particleVerts, &_lineVerts, &_uiVerts, &_shadowDiscVerts})
    glDeleteBuffers(StreamBuffer::kFrames, sb->vbo);
  glDeleteVertexArrays(1, &_dynVao);
  glDeleteVertexArrays(1, &_upscaleVao);
  glDeleteTextures(1, &_white);
  glDeleteTextures(1, &_softDot);
  for (unsigned fbo : {_shadowFbo[0], _shadowFbo[1], _stillShadowFbo})
    if (fbo) glDeleteFramebuffers(1, &fbo);
  for (unsigned tex : {_shadowTex[0], _shadowTex[1], _stillShadowTex})
    if (tex) glDeleteTextures(1, &tex);
  ReleaseTarget(_scene);
  ReleaseTarget(_resolve);
}

glm::ivec2 GlRenderer::QueryOutputSize() const { return _window.drawableSize(); }

// Blocks until the GPU has completed all commands issued so far.
void GlRenderer::Finish() { glFinish(); }

// The mean area in the mesh's own units; FineOnScreen multiplies it by the squared scale of the
// instances. Triangles with an index past the vertices add no area but still count: one triangle
// with legs 2 and 3 (area 3) beside one broken triangle gives 3 / 2 = 1.5. A mesh without
// triangles gives 0, which FineOnScreen takes as not fine.
float GlRenderer::MeanTriangleArea(const Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  const std::size_t count = t.size() / 3;
  if (count == 0) return 0.0f;
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    if (t[i] >= v.size() || t[i + 1] >= v.size() || t[i + 2] >= v.size()) continue;
    area += 0.5 * double(glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]])));
  }
  return float(area / double(count));
}

// Returns the GPU copy of a mesh, uploading it when it is new or its revision has moved. An upload
// overwrites _scratch, so do not call this between filling _scratch and streaming it. An upload
// also leaves no vertex array bound while a cache hit leaves the binding alone, so callers bind
// g.vao themselves afterwards.
GlRenderer::GpuMesh& GlRenderer::MeshFor(const Mesh& mesh) {
  GpuMesh& g = _meshes[mesh.id()];
  g.lastUsed = _frames;
  // The vao test catches a new entry, whose initial revision might happen to equal the mesh's.
  if (g.vao && g.revision == mesh.revision()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& uv = mesh.uvs();
  // Eight floats a vertex: position, normal, texture coordinate. At 4 bytes each that is the
  // stride of 32 below, with the normal at byte 12 and the coordinate at byte 24.
  _scratch.resize(v.size() * 8);
  for (std::size_t i = 0; i < v.size(); ++i) {
    float* d = &_scratch[i * 8];
    // Normals and coordinates may be fewer than the vertices; the rest get an upward normal and
    // coordinate zero instead of a read past the end.
    glm::vec3 nn = i < n.size() ? n[i] : glm::vec3(0, 1, 0);
    glm::vec2 tt = i < uv.size() ? uv[i] : glm::vec2(0.0f);
    d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
    d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
    d[6] = tt.x, d[7] = tt.y;
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_scratch.size() * sizeof(float)), _scratch.data(), GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  // The index buffer binding is stored in the vertex array, so this has to happen while g.vao is
  // bound, and the array is unbound below before anything else can bind an index buffer into it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  const auto& t = mesh.triangles();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(t.size() * 4), t.data(), GL_DYNAMIC_DRAW);
  // Attributes 3 to 6 are the four columns of the instance matrix and advance once per instance.
  // Their pointers are missing here: BindInstances sets them before each draw, because the buffer
  // and the offset change from frame to frame and batch to batch.
  for (int a = 3; a < 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.indexCount = int(t.size());
  g.meanTriangleArea = MeanTriangleArea(mesh);
  g.revision = mesh.revision();
  return g;
}

// Returns the GPU copy of a scene texture, or fallback when there is none or it is empty. The
// texture is left bound on the active unit unless fallback is returned. With srgb the GPU turns
// stored colours into linear light when sampling; without it the shader gets the stored values.
// Only one form is kept, so a texture asked for both ways is uploaded again at each change.
unsigned GlRenderer::TextureFor(const Texture* tex, unsigned fallback, bool srgb) {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return fallback;
  GpuTexture& g = _textures[tex->id()];
  g.lastUsed = _frames;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (g.revision != tex->revision() || g.srgb != srgb) {
    // Scene textures put v = 0 at the bottom row; the image is stored top row first.
    int w = tex->width(), h = tex->height();
    std::vector<std::uint8_t> flipped(tex->pixels().size());
    // With four rows, row 0 of the upload is image row 3 and row 3 is image row 0. Four bytes a
    // pixel are assumed, so pixels() must hold width * height * 4 bytes.
    for (int y = 0; y < h; ++y)
      std::memcpy(&flipped[std::size_t(y) * w * 4], &tex->pixels()[std::size_t(h - 1 - y) * w * 4], std::size_t(w) * 4);
    glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    g.srgb = srgb;
    // Wrap and filter are applied along with an upload, so a change to either takes effect once
    // the texture's revision moves.
    GLint wrap = tex->wrap == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint minF = tex->filter == TextureFilter::Point      ? GL_NEAREST_MIPMAP_NEAREST
                 : tex->filter == TextureFilter::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                          : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
    g.revision = tex->revision();
    g.levels = tex->MipCount();
    g.width = w;
    g.height = h;
    // No limit of zero or more equals -1, so the block below runs again: the new image may have a
    // different number of levels to clamp against.
    g.appliedMipLimit = -1;
  }
  // With a limit of 2, a 1024 texel texture starts at its 256 level. One with just two levels is
  // held to min(2, 1) = 1, so at least its smallest level stays in use.
  if (g.appliedMipLimit != _mipLimit) {
    // The mip limit skips the largest levels, as a low quality setting asks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, std::min(_mipLimit, g.levels - 1));
    g.appliedMipLimit = _mipLimit;
  }
  return g.id;
}

// Returns the GPU copy of an interface image, cached by the image's address. A missing or empty
// image, or one with fewer bytes than its size needs, gives plain white, which also keeps the
// upload from reading past the pixels. Unlike TextureFor this keeps the row order as stored, makes
// no mipmaps and clamps at the edges.
unsigned GlRenderer::UiTextureFor(const UiImage* image) {
  if (!image || image->width <= 0 || image->height <= 0 ||
      image->rgba.size() < std::size_t(image->width) * image->height * 4)
    return _white;
  GpuTexture& g = _uiTextures[image];
  g.lastUsed = _frames;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  // A new image at a freed one's address shows up as a size or revision change.
  if (g.revision != image->revision + 1 || g.width != image->width || g.height != image->height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Stored one higher, so an image at revision 0 is kept as 1 and cannot be mistaken for an
    // entry that was never filled.
    g.revision = image->revision + 1;
    g.width = image->width;
    g.height = image->height;
  }
  return g.id;
}

// Color names either a texture or a renderbuffer. GL numbers the two separately, so the delete
// must match the kind or it could hit an unrelated object. The reset to an empty Target lets
// EnsureTarget start afresh and makes a second release harmless.
void GlRenderer::ReleaseTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color && t.colorTexture) glDeleteTextures(1, &t.color);
  else if (t.color) glDeleteRenderbuffers(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

// Gives the target a colour texture and tells whether the framebuffer is complete with it. Needs
// t.fbo bound and t.width and t.height set. A second call replaces the first texture, which is how
// EnsureTarget falls back from BGRA. A colour already present must be a texture, as it is deleted
// as one.
bool GlRenderer::AttachColorTexture(Target& t, bool bgra) {
  if (t.color) glDeleteTextures(1, &t.color);
  glGenTextures(1, &t.color);
  t.colorTexture = true;
  glBindTexture(GL_TEXTURE_2D, t.color);
  // An unsized BGRA image is stored in that byte order; GL_BGRA is GL_BGRA_EXT on ES.
  if (bgra)
    glTexImage2D(GL_TEXTURE_2D, 0, _gles ? GL_BGRA : GL_RGBA, t.width, t.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // One level, filtered, clamped: the upscale never reads past the edge texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlRenderer::EnsureTarget(Target& t, int w, int h, int samples, bool depth) {
  if (t.fbo && t.width == w && t.height == h && t.samples == samples && (t.depth != 0) == depth) return;
  ReleaseTarget(t);
  t.width = w;
  t.height = h;
  t.samples = samples;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  // Depth goes on before colour so that the completeness check in AttachColorTexture covers both.
  if (depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // 0 asks for plain storage. Even 1 would count as multisampled, and the framebuffer would be
    // incomplete next to a colour texture without samples.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  if (samples > 1) {
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  } else if (!AttachColorTexture(t, _bgraTargets) && _bgraTargets) {
    // A driver that cannot draw into BGRA gets the plain layout from now on.
    _bgraTargets = false;
    AttachColorTexture(t, false);
  }
}

void GlRenderer::UpscaleToWindow(unsigned sceneTexture) {
  // Every state the software rasteriser's span path asks for: no depth, stencil, blend or
  // scissor, all channels written, a full-window rectangle.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, _outputSize.x, _outputSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(_upscale.id);
  // Unit 0 is the active one here, as ScenePass leaves it, so the bind below reaches this sampler.
  glUniform1i(_upscale.U("uScene"), 0);
  glBindTexture(GL_TEXTURE_2D, sceneTexture);
  glBindVertexArray(_upscaleVao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Only these two are put back; later passes switch blending, stencil and scissor on themselves
  // where they need them.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

// Makes the two maps ShadowPass alternates between and the one holding still casters. All three
// share size and format because ShadowPass blits depth from the still map into the others, which
// GL allows only between matching depth formats. On a size change the framebuffers stay and get
// new, empty textures.
void GlRenderer::EnsureShadowMaps(int size) {
  if (_shadowTex[0] && _shadowSize == size) return;
  auto make = [size](unsigned& fbo, unsigned& tex) {
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of comparing a reference depth with the stored one, not the
    // depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; some drivers
    // call the framebuffer incomplete otherwise.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  };
  for (int i = 0; i < 2; ++i) make(_shadowFbo[i], _shadowTex[i]);
  make(_stillShadowFbo, _stillShadowTex);
  _shadowSize = size;
  // -1 matches neither hard nor soft, so ShadowPass sets the filter on the new textures before
  // they are read.
  _shadowSoft[0] = _shadowSoft[1] = -1;
}

// Writes this frame's data into the slot for the current frame and leaves that buffer bound, which
// the glVertexAttribPointer calls after it depend on. A second upload to the same stream within a
// frame would overwrite the first. Room grows by half again: 1000 bytes reserve 1500, and the next
// growth comes only when more than 1500 are needed.
void GlRenderer::StreamUpload(StreamBuffer& s, const void* data, std::size_t bytes) {
  const int slot = int(_frames % StreamBuffer::kFrames);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo[slot]);
  if (bytes > s.capacity[slot]) {
    s.capacity[slot] = bytes + bytes / 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.capacity[slot]), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

// Points the matrix attributes of the bound vertex array at a batch's first instance; bind the
// mesh's array first. GL 3.3 and ES 3.0 have no draw call with a base instance, so the offset goes
// into the pointers: instance 10 starts at byte 640, its columns at 640, 656, 672 and 688.
// DrawFrame must have uploaded _instances for this frame.
void GlRenderer::BindInstances(std::uint32_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, _instances.vbo[_frames % StreamBuffer::kFrames]);
  std::size_t base = std::size_t(firstInstance) * sizeof(glm::mat4);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<void*>(base + std::size_t(c) * sizeof(glm::vec4)));
}

void GlRenderer::Evict() {
  // Meshes and textures freed by their owners leave stale cache slots; drop the long unused.
  if (_frames % 120 != 0) return;
  // Dropping something still alive does no lasting harm: its next use creates a new entry and
  // uploads it again.
  for (auto it = _meshes.begin(); it != _meshes.end();) {
    if (_frames - it->second.lastUsed > kEvictAfterFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = _meshes.erase(it);
    } else {
      ++it;
    }
  }
  auto sweep = [&](auto& map) {
    for (auto it = map.begin(); it != map.end();) {
      if (_frames - it->second.lastUsed > kEvictAfterFrames) {
        glDeleteTextures(1, &it->second.id);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  };
  sweep(_textures);
  sweep(_uiTextures);
}

// Makes the particle program current and sets what discs and particles share. Callers set uFog,
// uTexture and uAdditive afterwards, since glUniform acts on the current program.
void GlRenderer::SetParticleFrameUniforms(const RenderFrame& frame, const glm::mat4& vp) {
  const RenderEnvironment& env = frame.environment;
  glUseProgram(_particle.id);
  SetMat4(_particle.U("uViewProj"), vp);
  glUniform3fv(_particle.U("uCameraPos"), 1, glm::value_ptr(frame.camera.position));
  const glm::vec3 forward = frame.camera.forward();
  glUniform3fv(_particle.U("uCameraForward"), 1, glm::value_ptr(forward));
  // Blending happens on display values: the fog goes in graded, as the scenery shows it.
  const glm::vec3 fog = env.grade.Apply(SrgbToLinear(glm::vec3(env.fogColor)));
  glUniform3fv(_particle.U("uFogColor"), 1, glm::value_ptr(fog));
  SetFogUniforms(_particle, env);
  SetGradeUniforms(_particle, env.grade);
}

void GlRenderer::DrawContactShadows(const RenderFrame& frame, const glm::mat4& vp) {
  if (frame.contactShadows.empty()) return;
  // Flat soft discs through the particle shader: fogged like the ground under them.
  _scratch.resize(frame.contactShadows.size() * 6 * 9);
  // Each corner takes nine floats: position, texture coordinate, colour. That gives the stride of
  // 36 with offsets 0, 12 and 20. The discs lie flat in x and z, are black, and carry their
  // strength as alpha.
  float* d = _scratch.data();
  static const float corners[6][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
  for (const ContactShadowDraw& c : frame.contactShadows) {
    for (const auto& k : corners) {
      *d++ = c.position.x + k[0] * c.radius, *d++ = c.position.y, *d++ = c.position.z + k[1] * c.radius;
      *d++ = k[0] * 0.5f + 0.5f, *d++ = k[1] * 0.5f + 0.5f;
      *d++ = 0.0f, *d++ = 0.0f, *d++ = 0.0f, *d++ = c.strength;
    }
  }
  SetParticleFrameUniforms(frame, vp);
  // Far off the disc turns fog coloured, as the ground under it does.
  glUniform1i(_particle.U("uFog"), frame.environment.fog ? 1 : 0);
  glUniform1i(_particle.U("uAdditive"), 0);
  glUniform1i(_particle.U("uTexture"), 0);
  glBindVertexArray(_dynVao);
  StreamUpload(_shadowDiscVerts, _scratch.data(), std::size_t(d - _scratch.data()) * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(20));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Discs are tested against the scenery but leave no depth, so overlapping ones blend instead of
  // cutting each other off.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // A negative offset pulls the discs slightly towards the camera, so they win over the ground
  // they lie on without flickering.
  glPolygonOffset(-1.0f, -2.0f);
  glBindTexture(GL_TEXTURE_2D, _softDot);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(frame.contactShadows.size() * 6));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

// Draws particles as camera-facing quads. The scratch space is sized by the queue's particle
// count, so the queue must have counted these same emitters for this frame, or the writes through
// d would run past the end.
void GlRenderer::DrawParticles(const RenderFrame& frame, const glm::mat4& vp) {
  if (_queue.stats.particles == 0) return;
  const CameraView& cam = frame.camera;
  glm::vec3 right = cam.right(), up = cam.up();
  SetParticleFrameUniforms(frame, vp);
  glUniform1i(_particle.U("uFog"), frame.environment.fog ? 1 : 0);
  glUniform1i(_particle.U("uTexture"), 0);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // Every emitter's quads go up in one upload, then one draw per emitter.
  _scratch.resize(std::size_t(_queue.stats.particles) * 6 * 9);
  float* d = _scratch.data();
  static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (const ParticleDraw& pd : frame.particles) {
    if (!pd.emitter || pd.emitter->particleCount() == 0) continue;
    const ParticleEmitter& e = *pd.emitter;
    for (int i = 0; i < e.particleCount(); ++i) {
      const Particle& p = e.particles()[i];
      glm::vec4 c = e.ColorAt(p);
      float h = e.SizeAt(p) * 0.5f;
      for (const auto& k : corners) {
        // The camera's right and up axes keep the quad facing the viewer; h is half the size, so
        // the corners span the full size.
        glm::vec3 pos = p.position + right * (k[0] * h) + up * (k[1] * h);
        *d++ = pos.x, *d++ = pos.y, *d++ = pos.z;
        *d++ = k[0] * 0.5f + 0.5f, *d++ = k[1] * 0.5f + 0.5f;
        *d++ = c.x, *d++ = c.y, *d++ = c.z, *d++ = c.w;
      }
    }
  }
  glBindVertexArray(_dynVao);
  StreamUpload(_particleVerts, _scratch.data(), std::size_t(d - _scratch.data()) * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(20));
  // This loop must skip the same emitters in the same order as the one that filled the buffer.
  // With emitters of 10 and 4 particles the first draws vertices 0 to 59 and the second starts at
  // 60.
  GLint first = 0;
  for (const ParticleDraw& pd : frame.particles) {
    if (!pd.emitter || pd.emitter->particleCount() == 0) continue;
    const ParticleEmitter& e = *pd.emitter;
    bool additive = e.settings.additive;
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(_particle.U("uAdditive"), additive ? 1 : 0);
    // False keeps the texture's stored values undecoded, since this pass blends display values.
    glBindTexture(GL_TEXTURE_2D, pd.texture ? TextureFor(pd.texture, _softDot, false) : _softDot);
    glDrawArrays(GL_TRIANGLES, first, e.particleCount() * 6);
    first += e.particleCount() * 6;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawOutlines(const RenderFrame& frame, const glm::mat4& vp, glm::ivec2 size) {
  if (_queue.outlined().empty()) return;
  // Mark the silhouettes in the stencil, then draw the widened shells where nothing is
  // marked, in front of everything: the outline shows through walls.
  glUseProgram(_outline.id);
  SetMat4(_outline.U("uViewProj"), vp);
  glUniform2f(_outline.U("uViewport"), float(size.x), float(size.y));
  glEnable(GL_STENCIL_TEST);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  // With the depth test off, parts behind walls are marked and outlined too, and the third stencil
  // operation applies wherever the stencil test passes.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glUniform1f(_outline.U("uWidth"), 0.0f);
  // The outline matrices were appended after the queue's instances by Draw().
  std::uint32_t base = std::uint32_t(_queue.instances().size());
  for (std::size_t i = 0; i < _queue.outlined().size(); ++i) {
    GpuMesh& g = MeshFor(*_queue.outlined()[i].mesh);
    glBindVertexArray(g.vao);
    BindInstances(base + std::uint32_t(i));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, 1);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The mark is shared by all outlined items, so one item's shell does not cover the body of
  // another. Shells leave the stencil unchanged and may overlap each other.
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (std::size_t i = 0; i < _queue.outlined().size(); ++i) {
    const DrawItem& item = *_queue.outlined()[i].item;
    // item.outline is used as an index without a check; it must name an entry of frame.outlines.
    const OutlineStyle& style = frame.outlines[std::size_t(item.outline)];
    // Widths are scaled with the scene: a width of 4 at a render scale of 0.5 is passed as 2, and
    // stretching a half-size scene to the window brings it back to 4.
    glUniform1f(_outline.U("uWidth"), style.width * _pipeline.renderScale);
    glUniform4fv(_outline.U("uColor"), 1, glm::value_ptr(style.color));
    GpuMesh& g = MeshFor(*_queue.outlined()[i].mesh);
    glBindVertexArray(g.vao);
    BindInstances(base + std::uint32_t(i));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, 1);
  }
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

// Draws the debug lines, two vertices to a line. The depth test stays on, so scenery hides the
// lines behind it.
void GlRenderer::DrawLines(const RenderFrame& frame, const glm::mat4& vp) {
  if (!frame.lines || frame.lines->vertices().empty()) return;
  const auto& v = frame.lines->vertices();
  glUseProgram(_line.id);
  SetMat4(_line.U("uViewProj"), vp);
  glBindVertexArray(_dynVao);
  StreamUpload(_lineVerts, v.data(), v.size() * sizeof(LineVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(12));
  // Discs or particles may have left attribute 2 enabled on this array, pointing into a buffer
  // that could be shorter than this draw.
  glDisableVertexAttribArray(2);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_LINES, 0, GLsizei(v.size()));
  glDisable(GL_BLEND);
}

// Draws straight into the window at its full resolution, after the scene has been stretched, so a
// lower render scale does not blur the interface. The runs index into ui.batches, so the queue
// must have been built from this same list.
void GlRenderer::DrawUi(const RenderFrame& frame) {
  if (!frame.ui || _queue.uiRuns().empty()) return;
  const UiDrawList& ui = *frame.ui;
  glm::ivec2 size = _outputSize;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the interface shader writes premultiplied colour
  glUseProgram(_ui.id);
  glUniform2f(_ui.U("uScreen"), float(size.x), float(size.y));
  glUniform1i(_ui.U("uTexture"), 0);
  glBindVertexArray(_dynVao);
  // Runs are contiguous batches, so their vertices line up in list order; one upload.
  _uiScratch.clear();
  for (const UiRun& run : _queue.uiRuns()) {
    for (std::uint32_t b = run.firstBatch; b < run.firstBatch + run.batchCount; ++b) {
      const auto& verts = ui.batches[b].vertices;
      // Only whole triangles go up: a batch of 8 vertices gives 6. The runs' firstVertex and
      // vertexCount have to be counted with the same rounding, or later runs would draw the wrong
      // vertices.
      _uiScratch.insert(_uiScratch.end(), verts.begin(), verts.begin() + std::ptrdiff_t(verts.size() / 3 * 3));
    }
  }
  StreamUpload(_uiVerts, _uiScratch.data(), _uiScratch.size() * sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, outline)));
  for (const UiRun& run : _queue.uiRuns()) {
    const UiBatch& first = ui.batches[run.firstBatch];
    // The first batch's clip and image stand for the whole run. Position is rounded down and size
    // up: x 10.5 with width 20.2 becomes 10 and 21, which covers the clip's end at 30.7. Negative
    // sizes become 0, as glScissor rejects them. GL measures y from the window's bottom edge.
    if (first.hasClip) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(int(std::floor(first.clipRect.x)), int(std::floor(first.clipRect.y)),
                std::max(0, int(std::ceil(first.clipRect.z))), std::max(0, int(std::ceil(first.clipRect.w))));
    } else {
      // Without this an earlier run's clip would carry over to a run that has none.
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, UiTextureFor(first.image));
    glDrawArrays(GL_TRIANGLES, GLint(run.firstVertex), GLsizei(run.vertexCount));
  }
  // The other passes on this vertex array read three attributes only, and blend straight alpha.
  glDisableVertexAttribArray(3);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::Draw(const RenderFrame& frame) {
  if (_frames == 0) {
    // The driver starts its worker threads on the first real draw.
    [[maybe_unused]] DriverAllocations quiet;
    DrawFrame(frame);
    // Waits while the guard is still in scope, so it spans the driver's work on the whole first
    // frame.
    glFinish();
  } else {
    DrawFrame(frame);
  }
}

// Runs the passes in their required order: instances first, because the shadow, scene and outline
// passes read them; shadows before the lit scene that samples them; the interface last, over the
// finished picture. An empty window returns before any GL call.
void GlRenderer::DrawFrame(const RenderFrame& frame) {
  glm::ivec2 out = _outputSize;
  if (out.x <= 0 || out.y <= 0) return;
  glm::ivec2 sceneSz = sceneSize();
  int samples = _pipeline.msaaSampleCount;
  // A frame without a scene is one colour: cleared straight into the window, it skips the
  // upscale, which costs the software rasteriser a millisecond or more of filtered pixels.
  // A scene always goes through a target: the window has no depth buffer, so the upscale
  // into it can take the software rasteriser's span path.
  const bool direct = !frame.drawScene;

  // Every instance the frame needs goes up in one buffer: the queue's, then outlines'.
  _instanceScratch.assign(_queue.instances().begin(), _queue.instances().end());
  // Outlined items get one matrix each behind the queue's. With 12 queue instances and 2 outlined
  // items these sit at 12 and 13, where DrawOutlines looks for them.
  for (const OutlinedItem& o : _queue.outlined()) _instanceScratch.push_back(o.item->matrix);
  StreamUpload(_instances, _instanceScratch.data(), _instanceScratch.size() * sizeof(glm::mat4));

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // left-handed meshes wind clockwise seen from the front
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);

  glm::mat4 lightVp(1.0f);
  const bool shadows = _shadowsOn;
  if (shadows) ShadowPass(lightVp);

  if (direct) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    EnsureTarget(_scene, sceneSz.x, sceneSz.y, samples, true);
    glBindFramebuffer(GL_FRAMEBUFFER, _scene.fbo);
  }
  // ShadowPass leaves the viewport at the size of its map, so it is set again here.
  glViewport(0, 0, direct ? out.x : sceneSz.x, direct ? out.y : sceneSz.y);
  // Where no sky is drawn the clear colour shows: graded like the rest of the picture.
  const glm::vec3 bg = frame.environment.grade.Apply(SrgbToLinear(glm::vec3(frame.environment.backgroundColor)));
  glClearColor(bg.x, bg.y, bg.z, 1.0f);
  // glClear obeys the write masks, so depth and stencil writes must be on for the clear to reach
  // them.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  if (frame.drawScene) {
    CameraView cam = frame.camera;
    glm::mat4 vp = cam.ViewProjectionMatrix();
    // Opaque depth has to be complete before the blended passes test against it. Outlines come
    // last, as they ignore depth and are meant to lie over everything else in the scene.
    ScenePass(frame, lightVp, shadows);
    DrawContactShadows(frame, vp);
    DrawParticles(frame, vp);
    DrawLines(frame, vp);
    DrawOutlines(frame, vp, sceneSz);
  }

  if (!direct) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.fbo);
    if (sceneSz == out) {
      // Same size: a plain copy, resolving the samples if there are any.
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, sceneSz.x, sceneSz.y, 0, 0, out.x, out.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
      unsigned source = _scene.color;
      if (samples > 1) {
        // A multisampled image resolves only at its own size; the upscale reads the result.
        EnsureTarget(_resolve, sceneSz.x, sceneSz.y, 1, false);
        // EnsureTarget may just have bound _resolve for reading as well, so the scene has to be
        // bound again as the source.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve.fbo);
        glBlitFramebuffer(0, 0, sceneSz.x, sceneSz.y, 0, 0, sceneSz.x, sceneSz.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = _resolve.color;
      }
      UpscaleToWindow(source);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  DrawUi(frame);
  glBindVertexArray(0);
  // Runs after the passes, so whatever this frame drew carries a fresh lastUsed.
  Evict();
}

// Reads a rectangle of the window, with x and y counted from the lower left corner and rows coming
// bottom first. An empty rectangle returns false and leaves rgba as it was. Rows have no padding,
// as Init set the pack alignment to 1.
bool GlRenderer::ReadPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) {
  if (w <= 0 || h <= 0) return false;
  rgba.resize(std::size_t(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

// Saves the window's picture, interface included, as a PNG. A window of zero size fails through
// ReadPixels, and failure messages start with the path.
ScreenshotResult GlRenderer::SaveScreenshot(const std::string& path) {
  glm::ivec2 size = _window.drawableSize();
  std::vector<std::uint8_t> rgba;
  if (!ReadPixels(0, 0, size.x, size.y, rgba)) return {false, path + ": cannot read the frame back from the GPU"};
  // PNG rows run top down; GL's run bottom up. Alpha is forced opaque so viewers show
  // what the window showed.
  std::vector<std::uint8_t> flipped(rgba.size());
  std::size_t row = std::size_t(size.x) * 4;
  // With three rows, image row 0 takes GL row 2 and image row 2 takes GL row 0.
  for (int y = 0; y < size.y; ++y) std::memcpy(&flipped[y * row], &rgba[(size.y - 1 - y) * row], row);
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, flipped.data(), int(row)))
    return {false, path + ": cannot write the PNG file"};
  return {true, {}};
}

}  // namespace df
